#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/adsdk/SimulatedAdConfig.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/StoreAddress.h"

namespace ls {

// A settings file that cannot be used; the message names the file, the key and what was expected.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the window stood when the game was last closed, in desktop points. A size or position that
// was never saved is absent (0 wide, or no position): the window opens at its default there.
struct WindowPlacement {
    bool hasPosition = false;
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;

    bool hasSize() const { return width > 0 && height > 0; }
    bool operator==(const WindowPlacement&) const = default;
};

// The desktop's own choices, kept in the settings file under "sound", "window" and "gles". The game
// writes the first two back as the player changes them; a value there that cannot be used is
// reported and replaced by its default, so a hand-edited slip never keeps the game from starting.
struct DesktopSettings {
    SoundLevels sound;
    WindowPlacement window;
    // Draw through OpenGL ES 3.0; --gles and --no-gles win over it.
    bool gles = false;

    bool operator==(const DesktopSettings&) const = default;
};

// The product's configuration: the ad network account and the package identifier of the store
// page, plus how the built-in ad network behaves. Every key has a built-in default.
struct Settings {
    // Placeholders of our own: the built-in simulated network serves anything, and a real
    // network's account comes from the settings file.
    std::string appId = "longshot-app-0001";
    std::string bannerAdUnitId = "longshot-banner-0001";
    std::string interstitialAdUnitId = "longshot-interstitial-0001";
    std::string rewardedAdUnitId = "longshot-rewarded-0001";
    std::string packageId = "com.longshot.game";
    // The web page a desktop opens for a store address: "{id}" stands for the package identifier
    // ("https://store.example.com/apps/{id}"). Empty: the address is printed, not opened.
    std::string storeWebAddress;
    SimulatedAdConfig adNetwork;
    // Not part of settingsToJson: how loud and where the window is change nothing in the game's
    // course, and a journal keeps the window's size itself.
    DesktopSettings desktop;

    // The file these came from; empty for the built-in defaults.
    std::string source;
    // storeAddress has reported a bad package identifier already.
    mutable bool storeAddressWarned = false;
};

// Parses settings text; `source` names it in error messages and warnings. Unknown keys are
// reported on stderr in one line and otherwise ignored.
Settings parseSettings(std::string_view text, const std::string& source);

// Every setting as one line of JSON, defaults written out, in the form parseSettings reads back
// to equal values (a journal keeps the settings it was recorded with this way).
std::string settingsToJson(const Settings& settings);

// A settings file is a few hundred bytes; anything beyond this is not one.
constexpr size_t kMaxSettingsBytes = size_t{1} << 20;

// Reads a settings file. One that does not exist gives the defaults, unless `mustExist`. A file
// that is not a regular file (a FIFO, a device) or is larger than kMaxSettingsBytes is refused.
Settings loadSettingsFile(const std::string& path, bool mustExist = false);

// $XDG_CONFIG_HOME/longshot/settings.json, or ~/.config/longshot/settings.json when that variable
// is unset, empty or relative (userBaseDir's rules); empty when there is no home at all.
std::string defaultSettingsPath();

// The settings of this run: the file given on the command line, which must exist, or else the
// default file if there is one.
Settings loadSettings(const std::string& commandLineFile);

// Writes the desktop's choices into the settings file at `path`, keeping every other key and value
// the file holds, through a temporary file renamed into place. A file that is not a JSON object is
// left as it is. Returns false, after one line on stderr, when it could not be written.
bool saveDesktopSettings(const std::string& path, const DesktopSettings& desktop);

// "market://details?id=" + packageId, or empty when the package identifier is not a reverse-domain
// name (anything else could smuggle more into the address). The first empty answer prints one
// warning line on stderr.
std::string storeAddress(const Settings& settings);

}  // namespace ls
