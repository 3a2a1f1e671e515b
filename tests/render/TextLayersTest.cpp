#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "platform/render/TextLayers.h"

namespace {

using ls::TextCoverage;
using ls::TextLayers;
using ls::Vec2;

// Random coverage with a clear border of `margin` texels, as a font leaves around its letters.
TextCoverage coverage(int width, int height, int margin, unsigned seed) {
    std::mt19937 random(seed);
    TextCoverage c;
    c.width = width;
    c.height = height;
    c.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = margin; y < height - margin; ++y)
        for (int x = margin; x < width - margin; ++x)
            c.alpha[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(random() % 256);
    return c;
}

// A channel of the layered picture at a place given from the letters' lower-left corner, in
// texels, up positive; 0 outside the picture.
int channel(const TextLayers& l, int x, int y, int c) {
    const int px = x - l.offsetX, py = y - l.offsetY;
    if (px < 0 || py < 0 || px >= l.width || py >= l.height) return 0;
    return l.rgba[(static_cast<size_t>(py) * static_cast<size_t>(l.width) + static_cast<size_t>(px)) * 4 +
                  static_cast<size_t>(c)];
}

// A coverage at a place given from the letters' lower-left corner, up positive, where the
// coverage's own lower-left corner lies at (left, bottom), filtered between texels.
float sampled(const TextCoverage& c, float left, float bottom, int x, int y) {
    const float fx = static_cast<float>(x) - left, fyUp = static_cast<float>(y) - bottom;
    // Rows of the coverage run from the top.
    const float fy = static_cast<float>(c.height - 1) - fyUp;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float wx = fx - static_cast<float>(ix), wy = fy - static_cast<float>(iy);
    return (1 - wy) * ((1 - wx) * c.at(ix, iy) + wx * c.at(ix + 1, iy)) +
           wy * ((1 - wx) * c.at(ix, iy + 1) + wx * c.at(ix + 1, iy + 1));
}

// Every texel of the three layers, wherever it lies, is in its channel of the one picture: the
// letters at their place, the ring around them, the shadow moved by its offset.
TEST(TextLayers, HoldTheLettersRingAndShadowEachInItsChannelAtItsPlace) {
    struct Case {
        int outline;
        std::optional<Vec2> shadow;
    };
    const Case cases[] = {
        {0, Vec2(1, -2)}, {1, Vec2(2, -1)},        {2, std::nullopt},
        {3, Vec2(-2, 3)}, {2, Vec2(0.5f, -0.25f)}, {1, Vec2(0, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "outline " << k.outline << " shadow " << (k.shadow ? k.shadow->x : 0) << ","
                     << (k.shadow ? k.shadow->y : 0));
        const TextCoverage letters = coverage(9, 6, 1, 1);
        const TextCoverage ring = coverage(9 + 2 * k.outline, 6 + 2 * k.outline, 0, 2);
        const TextCoverage& shape = k.outline > 0 ? ring : letters;
        const TextLayers l = ls::layerText(letters, k.outline > 0 ? &ring : nullptr, k.outline, k.shadow);
        ASSERT_GT(l.width, 0);
        ASSERT_EQ(l.rgba.size(), static_cast<size_t>(l.width * l.height * 4));
        const float o = static_cast<float>(k.outline);
        // Far enough around the layers to see anything cropped or misplaced.
        for (int y = -10; y < 20; ++y)
            for (int x = -10; x < 22; ++x) {
                EXPECT_EQ(channel(l, x, y, 0), sampled(letters, 0, 0, x, y)) << x << "," << y;
                EXPECT_EQ(channel(l, x, y, 1), k.outline > 0 ? sampled(ring, -o, -o, x, y) : 0)
                    << x << "," << y;
                const float shadow =
                    k.shadow ? sampled(shape, -o + k.shadow->x, -o + k.shadow->y, x, y) : 0.0f;
                EXPECT_NEAR(channel(l, x, y, 2), shadow, 0.5f) << x << "," << y;
                EXPECT_EQ(channel(l, x, y, 3),
                          std::max({channel(l, x, y, 0), channel(l, x, y, 1), channel(l, x, y, 2)}));
            }
    }
}

// Cropped to what shows and one clear texel around it, so filtering fades out at its edges.
TEST(TextLayers, AreCroppedToWhatShowsWithOneClearTexelAround) {
    const TextCoverage letters = coverage(20, 12, 4, 3);  // 12 x 4 showing
    const TextLayers plain = ls::layerText(letters, nullptr, 0, Vec2(0, -2));
    EXPECT_EQ(plain.width, 12 + 2);
    EXPECT_EQ(plain.height, 4 + 2 + 2);
    EXPECT_EQ(plain.offsetX, 3);
    EXPECT_EQ(plain.offsetY, 4 - 2 - 1);
    for (int x = 0; x < plain.width; ++x) {
        EXPECT_EQ(plain.rgba[static_cast<size_t>(x) * 4 + 3], 0);
        EXPECT_EQ(plain.rgba[(static_cast<size_t>((plain.height - 1) * plain.width + x)) * 4 + 3], 0);
    }
}

TEST(TextLayers, AreEmptyWhenNothingShowsOrTheRingIsNotGrownEvenly) {
    const TextCoverage letters = coverage(8, 5, 1, 4);
    const TextCoverage uneven = coverage(8 + 3, 5 + 2, 0, 5);
    EXPECT_EQ(ls::layerText(letters, &uneven, 1, Vec2(0, -2)).width, 0);
    const TextCoverage clear = coverage(8, 5, 3, 6);
    EXPECT_EQ(ls::layerText(clear, nullptr, 0, Vec2(1, -1)).width, 0);
    EXPECT_EQ(ls::layerText(TextCoverage{}, nullptr, 0, std::nullopt).width, 0);
}

}  // namespace
