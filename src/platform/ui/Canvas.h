#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace ls {

class Button;
class Camera;
class Node;
class TouchSurface;

// The root of a UI tree. Its rect is the whole screen, read afresh at every use; the nodes below
// are drawn depth first, each parent before its children and later siblings over earlier ones.
// Canvases with a higher "sortOrder" are drawn over lower ones (on a tie, the later in the scene
// is on top). A Canvas further down a tree starts a tree of its own.
//
// "referenceWidth" is the screen width the tree's texts are authored for: their fonts are drawn
// at fontSize x width / referenceWidth, the factor the windows' adaptation gives the layout, so a
// 28-pixel text is 42 pixels high on a screen 1080 wide. 0 (the default) keeps fonts at their
// pixel size.
//
// The canvas also routes the pointer to its tree, once per frame in its per-frame work:
// - A press goes to the topmost raycast target under the pointer (a Button, a TouchSurface, or an
//   Image with raycastTarget), inside every mask above it, unless a canvas drawn over this one
//   has a target there. From that target the press goes up the tree to the first Button or
//   TouchSurface; an image that belongs to neither swallows it, so what lies behind a window's
//   background never sees the presses made on the window.
// - The whole gesture then belongs to what took the press. A button clicks when the finger lifts
//   over that same button (sliding off cancels, as players expect from phone controls); a
//   disabled button swallows the gesture. A surface gets onPress, onDrag in each frame the held
//   pointer moves, and onRelease wherever the finger lifts.
// - A press on a button inside a surface (an item of a paged grid) stays the button's until the
//   pointer has moved kDragThreshold pixels; from then on it is a drag of the surface (onPress,
//   then onDrag) and the button no longer clicks.
class Canvas : public Behaviour<Canvas> {
public:
    static constexpr const char* kTypeName = "Canvas";
    static constexpr bool kCopiedByFields = true;
    static constexpr float kDragThreshold = 10.0f;

    void reflect(FieldVisitor& f) override {
        f("sortOrder", sortOrder_);
        f("referenceWidth", referenceWidth_);
    }
    void update() override;
    void onDisable() override;

    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int v) { sortOrder_ = v; }
    Rect rect() const;
    float referenceWidth() const { return referenceWidth_; }
    void setReferenceWidth(float w) { referenceWidth_ = w; }
    // What fonts are multiplied by on a screen `screenWidth` pixels wide.
    float fontScale(int screenWidth) const {
        return referenceWidth_ > 0 ? static_cast<float>(screenWidth) / referenceWidth_ : 1.0f;
    }

    // The topmost raycast target of this tree under a screen point, or null.
    Node* raycast(Vec2 screenPoint) const;
    // What a press at a screen point would go to in this tree; both null when nothing takes it.
    struct Target {
        Button* button = nullptr;
        TouchSurface* surface = nullptr;
    };
    Target targetAt(Vec2 screenPoint) const;

private:
    bool coveredAt(Vec2 screenPoint) const;
    void beginGesture(Vec2 pos);
    void endGesture(Vec2 pos);

    int sortOrder_ = 0;
    float referenceWidth_ = 0;
    bool gesture_ = false;
    Ref<Button> button_;
    Ref<TouchSurface> surface_;
    // The surface a press on a button turns into a drag of.
    Ref<TouchSurface> dragSurface_;
    Vec2 pressPos_{0, 0};
    Vec2 lastPos_{0, 0};
};

// Where a world point shows on the canvas: its screen pixel through the camera, which is its UI
// position, since one UI unit is one pixel from the lower-left corner. A point behind the camera
// has a negative depth in Camera::worldToScreenPoint; callers that care check that.
Vec2 worldToCanvas(const Camera& camera, Vec3 world, const Screen& screen);

}  // namespace ls
