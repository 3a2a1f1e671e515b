#include "platform/render/ScreenEffects.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace ls {

void ScreenFlash::update() { age_ += Component::time().unscaledDeltaTime(); }

float ScreenFlash::strength() const {
    if (!(seconds > 0) || age_ >= seconds) return 0;
    const float left = 1 - age_ / seconds;
    return color.w * left * left;
}

float ScreenCue::opacityAt(float nodePixels) const {
    // Full while the node is under a third of the cue's size, gone once it fills four fifths.
    const float t = std::clamp((nodePixels - 0.33f * pixels) / (0.47f * pixels), 0.0f, 1.0f);
    return color.w * (1 - t);
}

}  // namespace ls
