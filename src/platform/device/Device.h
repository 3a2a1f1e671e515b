#pragma once

#include <string>
#include <vector>

namespace ls {

// The device around the game: vibration and opening addresses (the app store page).
class Device {
public:
    virtual ~Device() = default;
    virtual void vibrate() = 0;
    virtual void openUrl(const std::string& url) = 0;
};

// Does nothing but remember what was asked; headless and in tests.
class RecordingDevice final : public Device {
public:
    void vibrate() override { ++vibrations; }
    void openUrl(const std::string& url) override { openedUrls.push_back(url); }
    int vibrations = 0;
    std::vector<std::string> openedUrls;
};

}  // namespace ls
