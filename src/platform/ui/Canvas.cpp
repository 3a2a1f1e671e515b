/*
 * Finds which control of one UI tree lies under the pointer and carries a press on it through to a
 * click or a drag. The hit test walks down the tree for the topmost target, then targetAt climbs
 * from there to the control that takes the press. update runs the gesture from press to release,
 * and the button, surface and drag surface chosen at the press are the state it works on until
 * then.
 */
#include "platform/ui/Canvas.h"

#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Host.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/TouchSurface.h"

namespace ls {

namespace {

bool isRaycastTarget(const Node& n) {
    if (const auto* b = n.get<Button>(); b && b->enabled()) return true;
    if (const auto* s = n.get<TouchSurface>(); s && s->enabled()) return true;
    const auto* img = n.get<Image>();
    return img && img->enabled() && img->raycastTarget();
}

// Topmost first: later children before earlier ones, each subtree before its parent.
const Node* hitIn(const Node& n, const RectFrame& frame, Vec2 p) {
    // Tested before the children, so a point outside the mask rules out the whole subtree. Without
    // a mask, children are searched even where they stick out of this node's rect.
    if (const auto* m = n.get<Mask>(); m && m->enabled() && !frame.contains(p)) return nullptr;
    const auto& children = n.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Node& c = **it;
        if (!c.activeSelf() || c.get<Canvas>()) continue;
        if (const Node* hit = hitIn(c, frame.child(c), p)) return hit;
    }
    return isRaycastTarget(n) && frame.contains(p) ? &n : nullptr;
}

TouchSurface* surfaceFrom(Node* n, const Node* top) {
    for (; n; n = n->parent()) {
        if (auto* s = n->get<TouchSurface>(); s && s->enabled()) return s;
        if (n == top) break;
    }
    return nullptr;
}

}  // namespace

Rect Canvas::rect() const { return RectFrame::screen(host().screen()).rect; }

Node* Canvas::raycast(Vec2 screenPoint) const {
    if (!isActiveAndEnabled()) return nullptr;
    return const_cast<Node*>(hitIn(*node(), RectFrame::screen(host().screen()), screenPoint));
}

Canvas::Target Canvas::targetAt(Vec2 screenPoint) const {
    for (Node* n = raycast(screenPoint); n; n = n->parent()) {
        if (auto* b = n->get<Button>(); b && b->enabled()) return {b, nullptr};
        if (auto* s = n->get<TouchSurface>(); s && s->enabled()) return {nullptr, s};
        // Checked after the node's own controls, so the canvas node can take the press itself, but
        // the climb never enters a tree above it.
        if (n == node()) break;
    }
    return {};
}

// Whether a canvas drawn over this one takes presses at the point.
bool Canvas::coveredAt(Vec2 screenPoint) const {
    std::vector<Canvas*> all;
    for (auto& root : scene().roots()) root->getAllInChildren<Canvas>(all);
    bool later = false;
    for (Canvas* c : all) {
        if (c == this) {
            later = true;
            continue;
        }
        if (!c->enabled()) continue;
        // On equal sort orders the list position decides: of two canvases at 0, the second covers
        // the first, not the reverse.
        const bool over = c->sortOrder() > sortOrder_ || (c->sortOrder() == sortOrder_ && later);
        if (over && c->raycast(screenPoint)) return true;
    }
    return false;
}

void Canvas::update() {
    const Input& in = input();
    const Vec2 pos = in.pointerPosition();
    // Press, movement and release are handled in this order, so a tap that starts and ends within
    // one frame still clicks.
    if (in.pointerPressed()) beginGesture(pos);
    if (!gesture_) return;
    const bool moved = pos != lastPos_ || in.axis("Mouse X") != 0.0f;
    lastPos_ = pos;
    if (moved) {
        // Measured from the press point, not from the last frame: a press at (100, 100) becomes a
        // drag at (106, 108), exactly 10 pixels away.
        if (button_ && dragSurface_ && glm::distance(pos, pressPos_) >= kDragThreshold) {
            button_->setPressed(false);
            button_ = nullptr;
            surface_ = dragSurface_.get();
            if (surface_->isActiveAndEnabled()) surface_->press();
        }
        if (TouchSurface* s = surface_.get(); s && s->isActiveAndEnabled()) s->drag();
        if (Button* b = button_.get()) b->setPressed(targetAt(pos).button == b);
    }
    if (in.pointerReleased()) endGesture(pos);
}

void Canvas::onDisable() {
    // A hidden tree takes nothing more of a gesture it had.
    if (Button* b = button_.get()) b->setPressed(false);
    gesture_ = false;
    button_ = nullptr;
    surface_ = nullptr;
    dragSurface_ = nullptr;
}

void Canvas::beginGesture(Vec2 pos) {
    onDisable();
    pressPos_ = lastPos_ = pos;
    if (coveredAt(pos)) return;
    gesture_ = true;
    const Target t = targetAt(pos);
    if (t.button) {
        // The gesture stays open with no button or surface, so a surface around the button gets no
        // drag either.
        if (!t.button->interactable()) return;  // swallowed
        button_ = t.button;
        t.button->setPressed(true);
        dragSurface_ = surfaceFrom(t.button->node(), node());
    } else if (t.surface) {
        surface_ = t.surface;
        t.surface->press();
    }
}

void Canvas::endGesture(Vec2 pos) {
    // Copied because onDisable clears both, and cleared before the calls so that whatever they
    // trigger finds no gesture in progress.
    Ref<Button> button = button_;
    Ref<TouchSurface> surface = surface_;
    onDisable();
    if (button && targetAt(pos).button == button.get()) button->click();
    if (surface && surface->isActiveAndEnabled()) surface->release();
}

Vec2 worldToCanvas(const Camera& camera, Vec3 world, const Screen& screen) {
    // Drops the depth, so the result alone does not tell a point behind the camera from one in
    // front.
    return Vec2(camera.worldToScreenPoint(world, screen));
}

}  // namespace ls
