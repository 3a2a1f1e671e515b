#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/device/Device.h"

union SDL_Event;
struct _SDL_GameController;

namespace ls {

// The address to hand to the desktop for a store address: "market://details?id=X" becomes the
// store's web page for X; web addresses pass unchanged; anything else (files, other schemes that
// would start some program) yields "" and is not opened.
std::string desktopAddress(const std::string& url);

// The desktop as the game's device. Vibration rumbles every connected game controller (none:
// nothing happens); addresses open in the desktop's browser. SDL cannot tell whether that
// worked, so tests use RecordingDevice and nothing is ever launched from a test.
class SdlDevice final : public Device {
public:
    // Starts with the controllers already connected.
    SdlDevice();
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    void vibrate() override;
    void openUrl(const std::string& url) override;
    // Controllers arriving and leaving.
    void handleEvent(const SDL_Event& e);
    size_t controllers() const { return controllers_.size(); }

private:
    void openController(int deviceIndex);
    std::vector<_SDL_GameController*> controllers_;
    bool initialised_ = false;
};

}  // namespace ls
