#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"

namespace ls {

// A perspective camera looking along its node's forward (+z). The scene's main camera is the
// node named "Camera" (or the first perspective camera found).
//
// An orthographic camera ("orthographic": true) maps one local unit of its node to one screen
// pixel with the origin at the screen centre. It sees only the trails below its own node (a
// finger's drawn stroke), which are drawn over the user interface and nowhere else.
class Camera : public Behaviour<Camera> {
public:
    static constexpr const char* kTypeName = "Camera";
    static constexpr bool kCopiedByFields = true;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    // Distance fog: the field fades into clearColor between these distances.
    float fogStart = 120.0f;
    float fogEnd = 420.0f;
    bool orthographic = false;

    void reflect(FieldVisitor& f) override {
        f("fieldOfView", fieldOfView);
        f("nearClip", nearClip);
        f("farClip", farClip);
        f("clearColor", clearColor);
        f("fogStart", fogStart);
        f("fogEnd", fogEnd);
        f("orthographic", orthographic);
    }

    Mat4 view() const;
    Mat4 projection(float aspect) const;
    // The pixel projection of an orthographic camera on a screen of that size.
    Mat4 pixelProjection(int width, int height) const;
    // A world point on the screen: pixels from the lower-left corner in x and y, and the depth in
    // world units along the camera's forward in z (negative: behind the camera).
    Vec3 worldToScreenPoint(const Vec3& world, const Screen& screen) const;
    // The ray from the camera through a screen point (pixels from the lower-left corner).
    struct Ray {
        Vec3 origin;
        Vec3 direction;  // unit length
    };
    Ray screenPointToRay(const Vec2& pixel, const Screen& screen) const;
};

}  // namespace ls
