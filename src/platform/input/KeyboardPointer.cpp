/*
 * Turns held keys, d-pad buttons and the left stick into the mouse events of one simulated finger.
 * handleEvent only records what is held; frameEvents compares that with down_ and emits a press, a
 * move or a release. Between them lie the held flags, the count of action keys and tapPending_,
 * which keeps a tap too short for a frame to see. Positions are worked out in drawable pixels and
 * given in window points, so setSizes has to follow each change of the window.
 */
#include "platform/input/KeyboardPointer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/MouseEvents.h"

namespace ls {

namespace {

// A resting stick reads a little off centre; below this tilt it steers nothing.
constexpr int kStickDeadZone = 8000;

}  // namespace

void KeyboardPointer::setSizes(WindowSize window, WindowSize drawable) {
    window_ = window;
    drawable_ = drawable;
}

float KeyboardPointer::actionX() const {
    const Screen s = portraitScreen(drawable_.width, drawable_.height);
    const float px = static_cast<float>(s.left) + kActionX * static_cast<float>(s.width);
    return px * static_cast<float>(window_.width) / static_cast<float>(std::max(drawable_.width, 1));
}

// Screen measures run up from the bottom while window points run down from the top, hence the
// subtraction from the drawable's height. With window and drawable both 720 x 1280 and a screen
// filling them, 0.52 * 1280 is 665.6 up, so 614.4 down.
float KeyboardPointer::actionY() const {
    const Screen s = portraitScreen(drawable_.width, drawable_.height);
    const float py = static_cast<float>(s.bottom) + kActionY * static_cast<float>(s.height);
    return (static_cast<float>(drawable_.height) - py) * static_cast<float>(window_.height) /
           static_cast<float>(std::max(drawable_.height, 1));
}

float KeyboardPointer::steer() const {
    // Opposite keys cancel to 0, and a key and the stick together reach full speed at most: right
    // with the stick at 0.5 gives 1.5, clamped to 1.
    const float keys = static_cast<float>((right_ || padRight_) - (left_ || padLeft_));
    return std::clamp(keys + stick_, -1.0f, 1.0f);
}

bool KeyboardPointer::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool pressed = e.type == SDL_KEYDOWN;
            switch (e.key.keysym.sym) {
                case SDLK_SPACE:
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    // Alt+Enter is the window's (full screen), not a tap.
                    if (e.key.keysym.mod & KMOD_ALT) return false;
                    // A repeat is claimed but not counted, as it has no release of its own to
                    // balance it.
                    if (e.key.repeat) return true;
                    // A count rather than a flag, so with Space and Enter both down the finger
                    // lifts after the second release. The floor at 0 absorbs a release whose press
                    // is no longer counted, as after a controller's removal.
                    actionKeys_ = std::max(0, actionKeys_ + (pressed ? 1 : -1));
                    tapPending_ = tapPending_ || pressed;
                    return true;
                case SDLK_LEFT:
                case SDLK_a:
                    left_ = pressed;
                    return true;
                case SDLK_RIGHT:
                case SDLK_d:
                    right_ = pressed;
                    return true;
                default:
                    return false;
            }
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    actionKeys_ = std::max(0, actionKeys_ + (pressed ? 1 : -1));
                    tapPending_ = tapPending_ || pressed;
                    return true;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    padLeft_ = pressed;
                    return true;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    padRight_ = pressed;
                    return true;
                default:
                    return false;
            }
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return false;
            stick_ = std::abs(e.caxis.value) < kStickDeadZone ? 0.0f
                                                              : static_cast<float>(e.caxis.value) / 32767.0f;
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A controller pulled out while held lets go.
            actionKeys_ = 0;
            padLeft_ = padRight_ = false;
            stick_ = 0;
            return false;
        default:
            return false;
    }
}

std::vector<SDL_Event> KeyboardPointer::frameEvents(double dt, uint32_t windowId) {
    std::vector<SDL_Event> out;
    const float s = steer();
    // A key pressed and let go within one frame still touches for that frame.
    // Two steering keys that cancel out still hold the finger down.
    const bool steering = left_ || right_ || padLeft_ || padRight_ || stick_ != 0;
    const bool wanted = actionKeys_ > 0 || steering || tapPending_;
    tapPending_ = false;
    auto button = [&](bool pressed, int x, int y) {
        out.push_back(leftButtonEvent(pressed, x, y, windowId));
    };
    const int y = static_cast<int>(actionY());
    if (wanted && !down_) {
        down_ = true;
        offset_ = 0;
        lastX_ = static_cast<int>(actionX());
        button(true, lastX_, y);
    }
    if (down_ && s != 0) {
        const Screen screen = portraitScreen(drawable_.width, drawable_.height);
        const float screenPoints = static_cast<float>(screen.width) * static_cast<float>(window_.width) /
                                   static_cast<float>(std::max(drawable_.width, 1));
        // Kept within the screen: a finger cannot leave the glass.
        const float half = screenPoints * 0.5f - 1;
        // offset_ keeps the fraction that whole points would lose: at full steer on a 720-point
        // screen a frame of 1/60 s adds 7.2, of which the first move sends 7.
        offset_ = std::clamp(offset_ + s * kSteerScreensPerSecond * screenPoints * static_cast<float>(dt),
                             -half, half);
        const int x = static_cast<int>(actionX() + offset_);
        if (x != lastX_) {
            out.push_back(mouseMotionEvent(x, y, x - lastX_, 0, windowId, true));
            lastX_ = x;
        }
    }
    // After a tap shorter than a frame this runs in the next frame, tapPending_ having been
    // cleared by then, so a press and its release never share a frame.
    if (!wanted && down_) {
        down_ = false;
        button(false, lastX_, y);
    }
    return out;
}

}  // namespace ls
