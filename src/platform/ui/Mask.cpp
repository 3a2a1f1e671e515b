#include "platform/ui/Mask.h"

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

namespace ls {

namespace {
// Masks clip within their own UI tree only; the walk stops at the tree's Canvas.
template <class F>
void forMasksAbove(const Node& n, F&& f) {
    for (const Node* p = n.parent(); p; p = p->parent()) {
        if (const Mask* m = p->get<Mask>(); m && m->enabled()) f(*m);
        if (p->get<Canvas>()) break;
    }
}
}  // namespace

std::optional<Rect> Mask::clipFor(const Node& n) {
    std::optional<Rect> clip;
    forMasksAbove(n, [&](const Mask& m) { clip = clip ? clip->intersect(m.clipRect()) : m.clipRect(); });
    return clip;
}

bool Mask::visibleAt(const Node& n, Vec2 screenPoint) {
    bool visible = true;
    forMasksAbove(n, [&](const Mask& m) { visible = visible && m.contains(screenPoint); });
    return visible;
}

}  // namespace ls
