#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/StoreAddress.h"

union SDL_Event;
struct _SDL_GameController;

namespace ls {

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

    // The web page for store addresses (see desktopAddress); empty: they are printed instead.
    void setStoreWebAddress(std::string address) { storeWebAddress_ = std::move(address); }
    void vibrate() override;
    void openUrl(const std::string& url) override;
    // Controllers arriving and leaving.
    void handleEvent(const SDL_Event& e);
    size_t controllers() const { return controllers_.size(); }

private:
    void openController(int deviceIndex);
    std::vector<_SDL_GameController*> controllers_;
    bool initialised_ = false;
    std::string storeWebAddress_;
};

}  // namespace ls
