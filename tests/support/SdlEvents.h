#pragma once

// SDL events as the desktop delivers them, for tests that hand the game or its input layer a key,
// a controller's button or stick, or a window's change without a real device.

#include <SDL2/SDL.h>

namespace testing_support {

inline SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

inline SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return keyEvent(SDL_KEYDOWN, sym, mod); }

inline SDL_Event controllerButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

inline SDL_Event controllerButtonDown(Uint8 button) {
    return controllerButton(SDL_CONTROLLERBUTTONDOWN, button);
}

// The left stick's horizontal axis, the one that steers.
inline SDL_Event leftStickX(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    return e;
}

inline SDL_Event windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

}  // namespace testing_support
