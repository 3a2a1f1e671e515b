#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace ls {

// The mouse events SDL delivers for the left button, made by the game's own stand-ins for a
// finger (the keys' and the controller's, a scripted tap or drag, a replayed journal), so they
// take the same road as the player's. Positions are in the window's points.

inline SDL_Event leftButtonEvent(bool pressed, int x, int y, uint32_t windowId) {
    SDL_Event e{};
    e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A move to (x, y) by (xrel, yrel), with the left button held down or not.
inline SDL_Event mouseMotionEvent(int x, int y, int xrel, int yrel, uint32_t windowId, bool leftHeld) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

}  // namespace ls
