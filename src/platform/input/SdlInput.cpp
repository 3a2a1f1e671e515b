/*
 * Collects the pointer's events as SDL reports them and replays them onto the game's input when
 * polled. A finger event must go through touchAsMouse first, because handleEvent understands only
 * mouse and window events. handleEvent converts window points to pixels of the game's screen and
 * queues the result in pending_, which poll empties, diverting presses to the cover while one
 * shows. setSizes supplies the sizes both conversions use, so it has to follow each change of the
 * window.
 */
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/MouseEvents.h"

namespace ls {

// The half point aims at the centre, and y is flipped. With a 720 x 1280 window on a 1440 x 2560
// drawable, (10, 0) becomes (21, 2559). A window size of zero falls back to scale 1 instead of
// dividing by zero.
Vec2 windowToScreenPixels(int x, int y, WindowSize window, WindowSize drawable) {
    const float sx =
        window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1;
    const float sy =
        window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1;
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(drawable.height) - (static_cast<float>(y) + 0.5f) * sy};
}

void SdlInput::setSizes(WindowSize window, WindowSize drawable) {
    window_ = window;
    drawable_ = drawable;
    screen_ = portraitScreen(drawable.width, drawable.height);
}

Vec2 SdlInput::onScreen(int x, int y) const {
    return windowToScreenPixels(x, y, window_, drawable_) -
           Vec2(static_cast<float>(screen_.left), static_cast<float>(screen_.bottom));
}

bool SdlInput::touchAsMouse(SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.which != SDL_TOUCH_MOUSEID;
        case SDL_MOUSEMOTION:
            return e.motion.which != SDL_TOUCH_MOUSEID;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            break;
        default:
            return true;
    }
    // A copy, since e is overwritten with the mouse event at the end.
    const SDL_TouchFingerEvent f = e.tfinger;
    if (e.type == SDL_FINGERDOWN) {
        // A second finger is ignored for as long as it stays down, even after the first has
        // lifted, because only a fresh down event sets finger_.
        if (fingerDown_) return false;
        fingerDown_ = true;
        finger_ = f.fingerId;
    } else if (!fingerDown_ || f.fingerId != finger_) {
        return false;
    }
    // Finger positions are fractions of the window; the mouse counts whole points.
    const int x =
        static_cast<int>(std::floor(std::clamp(f.x, 0.0f, 1.0f) * static_cast<float>(window_.width)));
    const int y =
        static_cast<int>(std::floor(std::clamp(f.y, 0.0f, 1.0f) * static_cast<float>(window_.height)));
    // Taken from whole points rather than from the finger's own delta, so the moves add up to
    // exactly the distance between the first and last points.
    const int xrel = e.type == SDL_FINGERMOTION ? x - fingerX_ : 0;
    fingerX_ = x;
    fingerY_ = y;
    SDL_Event m = e.type == SDL_FINGERMOTION ? mouseMotionEvent(x, y, xrel, 0, f.windowID, true)
                                             : leftButtonEvent(e.type == SDL_FINGERDOWN, x, y, f.windowID);
    // The event's time stays the finger's.
    if (m.type == SDL_MOUSEMOTION) {
        m.motion.timestamp = f.timestamp;
    } else {
        m.button.timestamp = f.timestamp;
    }
    if (e.type == SDL_FINGERUP) fingerDown_ = false;
    e = m;
    return true;
}

void SdlInput::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 at = onScreen(e.button.x, e.button.y);
            if (!screen_.contains(at.x, at.y)) break;  // on a bar: not over the game
            last_ = at;
            held_ = true;
            pending_.push_back({Event::Down, last_, 0});
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            // No bar check here: a drag that began on the screen may end on a bar, and the game
            // still needs its release.
            last_ = onScreen(e.button.x, e.button.y);
            held_ = false;
            pending_.push_back({Event::Up, last_, 0});
            break;
        case SDL_MOUSEMOTION: {
            const Vec2 at = onScreen(e.motion.x, e.motion.y);
            if (!held_ && !screen_.contains(at.x, at.y)) break;
            last_ = at;
            // A distance needs the scale alone, without the screen's corner or the half point.
            const float scale = window_.width > 0
                                    ? static_cast<float>(drawable_.width) / static_cast<float>(window_.width)
                                    : 1;
            pending_.push_back({Event::Move, last_, static_cast<float>(e.motion.xrel) * scale});
            break;
        }
        case SDL_WINDOWEVENT:
            // A button released in another window never reaches us: let go when focus leaves.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_) {
                held_ = false;
                pending_.push_back({Event::Up, last_, 0});
            }
            break;
        default:
            break;
    }
}

void SdlInput::poll(Input& input) {
    // Read once, so the whole batch goes by the same answer even if pressCover changes it.
    const bool covered = cover_ && cover_->coversScreen();
    for (const Event& e : pending_) {
        if (covered && e.kind != Event::Up) {
            // A lift still reaches the game, so a finger held when the cover came up lets go.
            if (e.kind == Event::Down)
                cover_->pressCover({e.position.x / static_cast<float>(std::max(screen_.width, 1)),
                                    e.position.y / static_cast<float>(std::max(screen_.height, 1))});
            continue;
        }
        switch (e.kind) {
            case Event::Down:
                input.pointerDown(e.position);
                break;
            case Event::Up:
                input.pointerUp(e.position);
                break;
            case Event::Move:
                input.pointerMove(e.position, e.dx);
                break;
        }
    }
    pending_.clear();
}

}  // namespace ls
