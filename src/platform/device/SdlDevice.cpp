/*
 * Rumbles game controllers through SDL and hands addresses to the desktop. The constructor opens
 * the controllers already present, and handleEvent then keeps the same list current, so vibrate
 * depends on SDL events being passed in. An address goes through desktopAddress first; an empty
 * result is printed to the console instead of opened.
 */
#include "platform/device/SdlDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

namespace ls {

namespace {

// About how long a phone buzzes for a single vibration.
constexpr Uint32 kRumbleMilliseconds = 400;

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

SdlDevice::SdlDevice() {
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    if (!initialised_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

SdlDevice::~SdlDevice() {
    // Handles are closed while the subsystem is still up, since quitting it would invalidate them.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlDevice::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // SDL sends "added" for controllers present at start-up as well: open each only once.
    if (std::find(controllers_.begin(), controllers_.end(), c) != controllers_.end()) {
        // Opening a controller twice returns the same pointer with a raised reference count; this
        // close gives back the extra reference and leaves the listed one open.
        SDL_GameControllerClose(c);
        return;
    }
    controllers_.push_back(c);
}

void SdlDevice::handleEvent(const SDL_Event& e) {
    if (!initialised_) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        openController(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // `which` is a device index in an added event but an instance id in a removed one. The
        // list never holds null, so a failed lookup matches nothing.
        SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
        auto it = std::find(controllers_.begin(), controllers_.end(), c);
        if (it != controllers_.end()) {
            SDL_GameControllerClose(c);
            controllers_.erase(it);
        }
    }
}

void SdlDevice::vibrate() {
    for (SDL_GameController* c : controllers_)
        SDL_GameControllerRumble(c, 0xFFFF, 0xFFFF, kRumbleMilliseconds);
}

void SdlDevice::openUrl(const std::string& url) {
    const std::string address = desktopAddress(url, storeWebAddress_);
    if (address.empty() && startsWith(url, "market://") && storeWebAddress_.empty()) {
        // No web page configured for the store: the player can still see where it points.
        std::printf("longshot: store page: %s\n", url.c_str());
        return;
    }
    // A market address also ends here when a store page is set but lacks the placeholder, or the
    // id is malformed.
    if (address.empty()) {
        std::fprintf(stderr, "longshot: not opening '%s': not a store or web address\n", url.c_str());
        return;
    }
    SDL_OpenURL(address.c_str());
}

}  // namespace ls
