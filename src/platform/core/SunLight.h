#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// The light and the air of an outdoor scene: one sun shining along its node's forward, a
// hemisphere of ambient light (the sky's colour on faces turned up, the ground's bounce on faces
// turned down), how dark the sun's shadows fall, and the sky's colour overhead. The fog and the
// horizon's colour are the main camera's (its clear colour); `farGround` is the field's colour
// where no tile has been laid yet, so the ground runs on into the fog at every angle.
// A scene without one is lit by these defaults.
// The values a sun gives the renderer; its defaults light a scene that has no SunLight.
struct SunLook {
    Vec3 color{1.0f, 0.93f, 0.8f};
    Vec3 skyAmbient{0.44f, 0.52f, 0.62f};
    Vec3 groundAmbient{0.3f, 0.36f, 0.26f};
    // 0: shadows are not drawn; 1: a shadowed face gets the ambient light alone.
    float shadowStrength = 0.6f;
    // Half the side of the square around the view's focus where shadows are drawn, in metres.
    float shadowRange = 32.0f;
    Vec3 zenith{0.25f, 0.5f, 0.9f};
    Vec3 farGround{0.42f, 0.66f, 0.3f};
};

class SunLight : public Behaviour<SunLight>, public SunLook {
public:
    static constexpr const char* kTypeName = "SunLight";
    static constexpr bool kCopiedByFields = true;

    void reflect(FieldVisitor& f) override {
        f("color", color);
        f("skyAmbient", skyAmbient);
        f("groundAmbient", groundAmbient);
        f("shadowStrength", shadowStrength);
        f("shadowRange", shadowRange);
        f("zenith", zenith);
        f("farGround", farGround);
    }
};

}  // namespace ls
