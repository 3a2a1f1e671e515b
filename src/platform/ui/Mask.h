#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace ls {

class Node;

// Clips everything below its node to its node's rect: nothing outside is drawn, and nothing
// outside takes a press (a settings panel slid out behind the mask cannot be clicked).
class Mask : public Behaviour<Mask> {
public:
    static constexpr const char* kTypeName = "Mask";
    static constexpr bool kCopiedByFields = true;

    // The screen rectangle that clips the node's descendants, for the renderer's scissor.
    Rect clipRect() const { return frameOf(*node()).bounds(); }
    // Exact, also for a turned mask.
    bool contains(Vec2 screenPoint) const { return frameOf(*node()).contains(screenPoint); }

    // The clip of every enabled mask above `n` (not counting its own), intersected; none when
    // nothing clips it.
    static std::optional<Rect> clipFor(const Node& n);
    // Whether a screen point is inside every enabled mask above `n`.
    static bool visibleAt(const Node& n, Vec2 screenPoint);
};

}  // namespace ls
