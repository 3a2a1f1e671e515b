#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/adsdk/SimulatedAdConfig.h"
#include "platform/device/StoreAddress.h"

namespace ls {

// A settings file that cannot be used; the message names the file, the key and what was expected.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

// "market://details?id=" + packageId, or empty when the package identifier is not a reverse-domain
// name (anything else could smuggle more into the address). The first empty answer prints one
// warning line on stderr.
std::string storeAddress(const Settings& settings);

}  // namespace ls
