#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/PointerCover.h"
#include "platform/core/Screen.h"

union SDL_Event;

namespace ls {

// A point given in window coordinates (points from the top-left corner, as SDL reports the mouse)
// as screen pixels from the lower-left corner, at the centre of the pixel it falls in. The window
// and its drawable differ on high-density displays.
Vec2 windowToScreenPixels(int x, int y, WindowSize window, WindowSize drawable);

// The pointer from SDL: the mouse's left button, and the first finger on a touch screen, which
// touchAsMouse turns into the mouse events it stands for before anything else sees it (so a
// journal records a finger as it records the mouse). SDL's own mouse made from touch
// (which == SDL_TOUCH_MOUSEID) is dropped: the finger already counts, once.
//
// Positions are the game's: pixels of its portrait screen (portraitScreen of the drawable), from
// the screen's lower-left corner. A press on the bars beside or above the screen is not over the
// game and is dropped, and so is a pointer moved there with no button held; a held pointer
// dragged onto the bars stays the game's until it lifts.
//
// "Mouse X" is the sum of the horizontal motion (xrel) of the frame's events, converted to screen
// pixels; Input::kMouseXPixelsPerUnit pixels make one unit, so a drag across a 720-pixel screen
// in one frame reads 72. Summing events rather than asking SDL for its relative state also counts
// events pushed by tests.
class SdlInput final : public InputBackend {
public:
    void setSizes(WindowSize window, WindowSize drawable);
    const Screen& screen() const { return screen_; }
    // While a cover (the network's full-screen advertisement) shows, presses go to it and the game
    // sees none of them.
    void setCover(PointerCover* cover) { cover_ = cover; }
    // Rewrites a finger event of the first finger down as the left-button mouse event it stands
    // for, in window points; false for an event no one should see: another finger while the
    // first is down (a phone's pointer is one finger) or SDL's duplicate of a finger as a mouse.
    // Other events pass unchanged.
    bool touchAsMouse(SDL_Event& e);
    // Keeps the pointer events until the next poll; ignores everything else.
    void handleEvent(const SDL_Event& e);
    // Replays the events kept since the last poll onto the frame's input, in order.
    void poll(Input& input) override;

private:
    struct Event {
        enum Kind { Down, Up, Move } kind;
        Vec2 position;
        float dx;
    };
    // A point of the window on the game's screen.
    Vec2 onScreen(int x, int y) const;

    std::vector<Event> pending_;
    PointerCover* cover_ = nullptr;
    WindowSize window_{720, 1280};
    WindowSize drawable_{720, 1280};
    Screen screen_ = portraitScreen(720, 1280);
    Vec2 last_{0, 0};
    bool held_ = false;
    // The finger that is the pointer, while one is down, and its last whole window point.
    bool fingerDown_ = false;
    int64_t finger_ = 0;
    int fingerX_ = 0, fingerY_ = 0;
};

}  // namespace ls
