#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace ls {

// A text's coverage as the font renders it: one byte a texel, rows from the top.
struct TextCoverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    // 0 outside the picture.
    uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// A text's letters, outlined shape and shadow in one RGBA picture, so that one quad draws what
// three layers drew: the letters' coverage in red, the outlined shape's in green, the shadow's in
// blue, the most of the three in alpha. RGBA rows from the bottom, cropped to what any of them
// covers and one clear texel around it.
struct TextLayers {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Where the picture's lower-left corner lies from the letters' one, in texels, up positive.
    int offsetX = 0;
    int offsetY = 0;
};

// `ring` is the letters outlined `outline` texels wide (none for 0), the letters at its centre;
// the shadow is that shape (else the letters) moved by `shadow` texels, up positive, and
// filtered between texels as a quad drawn there would be. Empty when nothing shows, and when the
// ring is not the letters grown by `outline` on every side (drawn in layers, the letters are
// centred on it: a ring grown unevenly would put them half a texel off here).
TextLayers layerText(const TextCoverage& letters, const TextCoverage* ring, int outline,
                     std::optional<Vec2> shadow);

}  // namespace ls
