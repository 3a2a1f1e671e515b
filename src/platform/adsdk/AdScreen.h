#pragma once

#include <optional>
#include <string>

#include "platform/adsdk/AdSdk.h"

namespace ls {

enum class AdKind { Interstitial, Rewarded };

// A rectangle in fractions of the screen, origin at the lower-left corner like the UI.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(float fx, float fy) const {
        return fx >= x && fx <= x + width && fy >= y && fy <= y + height;
    }
};

// The full-screen advertisement now on show.
struct AdCover {
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;
    double secondsLeft = 0;
    bool closeEnabled = false;
    bool rewardEarned = false;
};

struct BannerStrip {
    std::string adUnitId;
    AdPosition position = AdPosition::Bottom;
};

// What the renderer draws over the game, and what the input layer routes to `pressClose`.
struct AdScreenState {
    std::optional<AdCover> cover;
    // Full-screen advertisements waiting for the one on show to close.
    int waiting = 0;
    std::optional<BannerStrip> banner;
};

// What an advertising network shows over the game. The renderer draws it from here, whichever
// network serves the advertisements.
class AdScreen {
public:
    virtual ~AdScreen() = default;
    virtual AdScreenState screenState() const = 0;

    // Where the close button of a full-screen advertisement sits, in fractions of the screen.
    static ScreenRect closeButtonRect();
    // The standard banner's height, 50 density-independent pixels, on a screen of this size.
    static int bannerHeightPixels(int screenWidth, int screenHeight);
};

}  // namespace ls
