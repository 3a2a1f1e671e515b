/*
 * Lays out UI nodes by composing one matrix per tree level: frameOf() climbs to the top of the
 * tree, starts there with the whole screen and applies RectFrame::child() on the way back down.
 * Anchors, position, turn and scale are read during that walk, so no layout result is stored. Hit
 * tests and setScreenPosition() go the other way, through the inverse matrix.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"

namespace ls {

namespace {

// glm indexes columns first, so m[2] is the third column, where a 2D affine matrix keeps its
// offset.
glm::mat3 translation(Vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Only the turn about z shows on a flat screen; the node's forward axis points into it.
glm::mat3 turnAndScale(const Node& n) {
    // The angle is read from where the x axis lands: a quarter turn about z sends (1, 0) to (0,
    // 1), and atan2(1, 0) is 90 degrees.
    const Vec3 right = n.localRotation() * Vec3(1, 0, 0);
    const float angle = std::atan2(right.y, right.x);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vec3 scale = n.localScale();
    glm::mat3 m(1.0f);
    // Each scale factor multiplies a whole column, so a point is scaled along the node's own axes
    // first and turned afterwards.
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0);
    return m;
}

bool startsTree(const Node& n) { return !n.parent() || n.get<Canvas>() != nullptr; }

Screen screenOf(const Node& n) { return n.scene() ? n.scene()->host().screen() : Screen{}; }

}  // namespace

Rect Rect::intersect(const Rect& other) const {
    const Vec2 lo = glm::max(min, other.min);
    const Vec2 hi = glm::min(max(), other.max());
    // Rects that don't meet would give a negative size: x spans 0..10 and 20..30 yield lo 20 and
    // hi 10, clamped to width 0.
    return {lo, glm::max(hi - lo, Vec2(0))};
}

RectFrame RectFrame::screen(const Screen& s) {
    RectFrame f;
    f.rect = {{0, 0}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
    return f;
}

RectFrame RectFrame::child(const Node& c) const {
    Vec2 anchorMin(0, 0), anchorMax(1, 1), pivot(0.5f, 0.5f), sizeDelta(0, 0);
    if (const auto* rt = c.get<RectTransform>()) {
        anchorMin = rt->anchorMin();
        anchorMax = rt->anchorMax();
        pivot = rt->pivot();
        sizeDelta = rt->sizeDelta();
    }
    const Vec2 boxMin = rect.min + rect.size * anchorMin;
    const Vec2 boxSpan = rect.size * (anchorMax - anchorMin);
    // With a parent rect 800 wide starting at 0, both anchors at 0.5 and a sizeDelta of 100, the
    // box starts at 400 with span 0 and the size is 100.
    const Vec2 size = boxSpan + sizeDelta;
    const Vec2 pivotAt = boxMin + boxSpan * pivot + Vec2(c.localPosition());
    RectFrame f;
    // Placing the origin at the pivot makes the turn and scale below act about it; a width of 100
    // with pivot 0.5 runs from -50 to 50.
    f.rect = {-size * pivot, size};
    f.toScreen = toScreen * translation(pivotAt) * turnAndScale(c);
    return f;
}

Vec2 RectFrame::toScreenPoint(Vec2 local) const { return Vec2(toScreen * glm::vec3(local, 1.0f)); }

std::array<Vec2, 4> RectFrame::corners() const {
    const Vec2 lo = rect.min;
    const Vec2 hi = rect.max();
    return {toScreenPoint(lo), toScreenPoint({hi.x, lo.y}), toScreenPoint(hi), toScreenPoint({lo.x, hi.y})};
}

Rect RectFrame::bounds() const {
    const auto c = corners();
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

bool RectFrame::contains(Vec2 screenPoint) const {
    const float det = glm::determinant(toScreen);
    // A scale of zero flattens the matrix, which then has no inverse.
    if (std::fabs(det) < 1e-12f) return false;
    const Vec2 local = Vec2(glm::inverse(toScreen) * glm::vec3(screenPoint, 1.0f));
    return rect.contains(local);
}

RectFrame frameOf(const Node& node) {
    std::vector<const Node*> chain;
    const Node* top = &node;
    while (!startsTree(*top)) {
        chain.push_back(top);
        top = top->parent();
    }
    RectFrame f = RectFrame::screen(screenOf(node));
    // The chain was gathered from the node upwards, so it is walked in reverse to apply the
    // outermost parent first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = f.child(**it);
    return f;
}

Vec2 RectTransform::anchoredPosition() const { return Vec2(node()->localPosition()); }

void RectTransform::setAnchoredPosition(Vec2 p) {
    const Vec3 old = node()->localPosition();
    node()->setLocalPosition({p.x, p.y, old.z});
}

RectFrame RectTransform::frame() const { return frameOf(*node()); }

void RectTransform::setScreenPosition(Vec2 screenPoint) {
    // The pivot sits at the origin of the node's own frame; shift the anchored position by the
    // miss, measured in the parent's units.
    // A tree's top spans the screen wherever it is put.
    if (startsTree(*node())) return;
    // The parent is non-null here, since startsTree() is true for a node without one.
    const RectFrame parentFrame = frameOf(*node()->parent());
    const float det = glm::determinant(parentFrame.toScreen);
    if (std::fabs(det) < 1e-12f) return;
    const glm::mat3 toParent = glm::inverse(parentFrame.toScreen);
    const Vec2 want = Vec2(toParent * glm::vec3(screenPoint, 1.0f));
    const Vec2 now = Vec2(toParent * glm::vec3(frame().toScreenPoint({0, 0}), 1.0f));
    // Both points are in the parent's units: under a parent scaled by 2, a miss of 10 pixels moves
    // the node by 5.
    setAnchoredPosition(anchoredPosition() + want - now);
}

}  // namespace ls
