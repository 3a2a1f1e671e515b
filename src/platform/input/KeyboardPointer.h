#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Screen.h"

union SDL_Event;

namespace ls {

// The keyboard and a game controller as a finger, for a game played by touch. The action key
// (Space, Enter, a controller's south button) touches the screen at its action point, a little
// above the middle, and lifts as it is let go: a tap. A steering key (Left or Right, A or D, the
// d-pad, the left stick) held touches there too and drags the finger sideways, at a pace that
// crosses the screen in a little under two seconds (the stick's pace grows with its tilt); it
// lifts when no key holds it any more.
//
// The finger comes out as the left-button mouse events it stands for, in window points, so it
// takes the mouse's road through the game and into a journal.
class KeyboardPointer {
public:
    // The screen's share of its width the finger crosses per second of steering.
    static constexpr float kSteerScreensPerSecond = 0.6f;
    // The action point, as a share of the screen from its lower-left corner.
    static constexpr float kActionX = 0.5f, kActionY = 0.52f;

    void setSizes(WindowSize window, WindowSize drawable);
    // Takes key and controller events; true when the event was one of its keys or controls.
    bool handleEvent(const SDL_Event& e);
    // What the finger does in a frame of `dt` seconds: down, a move, up, in order (often nothing).
    std::vector<SDL_Event> frameEvents(double dt, uint32_t windowId);
    bool down() const { return down_; }

private:
    float steer() const;
    // The action point in window points.
    float actionX() const;
    float actionY() const;

    WindowSize window_{720, 1280};
    WindowSize drawable_{720, 1280};
    int actionKeys_ = 0;
    bool tapPending_ = false;
    bool left_ = false, right_ = false, padLeft_ = false, padRight_ = false;
    float stick_ = 0;
    bool down_ = false;
    float offset_ = 0;  // points right of the action point
    int lastX_ = 0;
};

}  // namespace ls
