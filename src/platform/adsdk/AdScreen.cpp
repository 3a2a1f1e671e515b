#include "platform/adsdk/AdScreen.h"

#include <algorithm>
#include <cmath>

namespace ls {

ScreenRect AdScreen::closeButtonRect() {
    // The top-right corner, where players look for it.
    return ScreenRect{0.86f, 0.91f, 0.12f, 0.07f};
}

int AdScreen::bannerHeightPixels(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 0;
    // Density from a 360 x 640 dp reference phone; the smaller ratio keeps a wide desktop
    // window from getting a giant strip.
    const double density = std::min(screenWidth / 360.0, screenHeight / 640.0);
    return std::max(1, static_cast<int>(std::lround(50.0 * density)));
}

}  // namespace ls
