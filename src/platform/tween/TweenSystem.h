#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Host.h"
#include "platform/core/Object.h"

namespace ls {

class Node;

enum class Ease { Linear, OutQuad, InOutQuad, InQuad };

// How a tween runs. Out-quad is the house default: a move that starts briskly and settles, which
// is what windows and panels sliding into place look best with.
struct TweenOptions {
    Ease ease = Ease::OutQuad;
    // Runs once, right after the final value is written. Never runs for a tween that is killed,
    // replaced, or whose node is destroyed first. Capture Ref<> handles, never raw pointers: the
    // callback can outlive whatever it was written for.
    std::function<void()> onComplete;
};

using TweenId = uint64_t;

// Tweens of node properties, advanced once per frame in game time (slow motion stretches them).
// tweeny computes the eased values; the elapsed time and the completion are kept here, because
// tweeny counts whole duration units and has no completion callback of its own.
//
// A tween keeps running while its node is inactive (a wheel spun in a window that closes still
// delivers its prize) and is dropped silently once its node is destroyed. Starting a tween of
// the same property of the same node replaces the running one without calling it back, so two
// tweens never fight over one value.
class TweenSystem final : public FrameSystem {
public:
    // Tweens count the game time of `time`, the host's clock.
    explicit TweenSystem(const Time& time);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Moves the node's local x (or y) from where it is now to `to` over `seconds` of game time.
    // On a UI node the local position is its anchored position, so the element visibly moves.
    TweenId moveLocalX(Node& node, float to, float seconds, TweenOptions options = {});
    TweenId moveLocalY(Node& node, float to, float seconds, TweenOptions options = {});
    // Turns the node about its local forward axis from `fromDegrees` to `toDegrees`, taking every
    // whole turn in between (1260 degrees is three and a half turns, not a half turn). The local x
    // and y angles the node has at the start are kept.
    TweenId rotateLocalZ(Node& node, float fromDegrees, float toDegrees, float seconds,
                         TweenOptions options = {});

    // Stops every tween of the node without calling back; or one tween by its id.
    void kill(const Node& node);
    void kill(TweenId id);
    bool isTweening(const Node& node) const;
    bool running(TweenId id) const;
    size_t count() const;
    // The current eased value of a running tween (local x or y, or the unwrapped angle).
    float value(TweenId id) const;

    // Writes the values for the game time of this frame and completes the tweens that are due.
    void advance(const Time& time) override;

private:
    enum class Property { LocalX, LocalY, LocalRotationZ };
    struct Tween;

    TweenId start(Node& node, Property property, float from, float to, float seconds, TweenOptions options);
    void apply(Tween& t, float value);

    const Time& time_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace ls
