#pragma once

#include <array>
#include <glm/mat3x3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"

namespace ls {

class Node;

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    Rect intersect(const Rect& other) const;
};

// Where a UI node sits on the screen: its rect in its own units, with the origin at its pivot,
// and the map from those units to screen pixels (origin at the lower-left corner). A renderer
// walking the tree carries the frame down with child().
struct RectFrame {
    Rect rect;
    glm::mat3 toScreen{1.0f};

    // The whole screen: the frame of a Canvas, and of any root node.
    static RectFrame screen(const Screen& screen);
    // The frame of a child of the node this frame belongs to.
    RectFrame child(const Node& child) const;

    Vec2 toScreenPoint(Vec2 local) const;
    // Lower-left, lower-right, upper-right, upper-left, on the screen.
    std::array<Vec2, 4> corners() const;
    // The screen rectangle the corners span (the rect itself unless something above is turned).
    Rect bounds() const;
    // Exact, also for turned and scaled rects; a rect scaled to nothing contains no point.
    bool contains(Vec2 screenPoint) const;
};

// The rectangle of a UI node, laid out against its parent's rectangle.
//
// The anchors pick a box in the parent's rect (fractions 0..1 of it); the rect is that box grown
// by the size offsets (sizeDelta), and the pivot (fractions of the rect) is the point that sits
// at the anchored position. The anchored position is the node's local position x and y, not a
// field of its own: scene files write it as the node's "position", and moving the node (a tween
// of local x, a marker placed at a screen point) moves the element on screen. One UI unit is one
// pixel; a Canvas, or a root node, spans the whole screen, read afresh at every use, so nothing
// here goes stale when the window changes size. The node's local scale and its local rotation
// about z turn and scale the rect about its pivot, and everything below it.
//
// A node under a canvas without a RectTransform of its own is laid out as if it had one that
// stretches over its parent (anchors 0..1, no size offsets, pivot in the middle).
class RectTransform : public Behaviour<RectTransform> {
public:
    static constexpr const char* kTypeName = "RectTransform";
    static constexpr bool kCopiedByFields = true;

    void reflect(FieldVisitor& f) override {
        f("anchorMin", anchorMin_);
        f("anchorMax", anchorMax_);
        f("pivot", pivot_);
        f("sizeDelta", sizeDelta_);
    }

    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v) { pivot_ = v; }
    // The width and height the rect adds to the span of its anchors; for anchors that meet in
    // one point, simply its size.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; }

    // The node's local x and y.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);

    // Where the node is on the screen now.
    RectFrame frame() const;
    // The rect in the node's own units (origin at the pivot); its size is the laid-out size.
    Rect rect() const { return frame().rect; }
    Rect screenRect() const { return frame().bounds(); }
    bool containsScreenPoint(Vec2 p) const { return frame().contains(p); }
    // Moves the node so that its pivot sits at a screen point, whatever its anchors and parents
    // (the top of a tree always spans the screen and stays).
    void setScreenPosition(Vec2 screenPoint);

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
};

// The frame of any node in a UI tree (with or without a RectTransform of its own).
RectFrame frameOf(const Node& node);

}  // namespace ls
