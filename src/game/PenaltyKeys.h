#pragma once

#include <vector>

#include "platform/core/Core.h"

union SDL_Event;

namespace game {

// The penalty kick by keys or a controller. While the kick is set up and waits for its stroke,
// Left and Right (A and D, the d-pad, the stick) choose the aim: the first press picks a side of
// the goal, a second press to the same side bends the shot round the keeper (a curl), and a press
// to the other side comes back a step. Up, W, Space, Enter or the south button shoot: the stroke a
// finger would draw for that aim is drawn from the ball up to the goal, bowed out for the curl,
// one point a frame. It reaches the game as touches on the finger's own road, so the shot is read
// and scored exactly as a drawn one.
class PenaltyKeys {
public:
    // Aims run from -kMaxAim (curled to the left) through 0 (the middle) to kMaxAim.
    static constexpr int kMaxAim = 2;
    // Points of a stroke after its first: one a frame, about a third of a second.
    static constexpr int kStrokeSteps = 18;

    // A touch of the stroke, in screen pixels from the lower-left corner.
    struct Touch {
        enum Kind { Down, Move, Up } kind;
        ls::Vec2 at;
    };

    // Whether the penalty is set up or waits for its stroke: the keys aim then, and do not steer.
    static bool aiming();
    // The stroke a finger would draw for `aim` on the host's screen: from the ball's place up to
    // the goal mouth (the middle, or inside a post), bowed outwards for a curl.
    static std::vector<ls::Vec2> strokeFor(int aim, ls::Host& host);

    // Takes a key or controller press while aiming; true when it was one of the aiming keys.
    bool handleEvent(const SDL_Event& e, ls::Host& host);
    // The touches of the stroke that fall in this frame (none once it is drawn).
    std::vector<Touch> frameTouches();
    int aim() const { return aim_; }

private:
    void step(int side, ls::Host& host);
    void shoot(ls::Host& host);

    int aim_ = 0;
    int stickSide_ = 0;  // the side the stick is held to, so a held stick steps once
    std::vector<ls::Vec2> stroke_;
    size_t next_ = 0;
};

}  // namespace game
