#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/render/UiAtlas.h"

namespace {

using ls::TexelBox;

using Rgba = std::array<uint8_t, 4>;

// A picture of `width` x `height` texels, rows from the top, clear but for what `paint` fills.
template <class Paint>
std::vector<uint8_t> picture(int width, int height, Paint paint) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            std::copy(c.begin(), c.end(), rgba.begin() + (y * width + x) * 4);
        }
    return rgba;
}

// A panel as the interface draws them: a clear margin, a border of another colour, a highlight
// band across its upper part and one colour elsewhere; boxes counted from the bottom.
TEST(SpriteShape, FindsTheTexelsThatShowAndTheLargestBoxOfTheCentresColour) {
    const Rgba clear{0, 0, 0, 0}, border{20, 30, 40, 255}, fill{60, 70, 200, 184}, band{90, 90, 250, 255};
    // 20 x 16: 2 clear columns on the left, 1 on the right, 3 clear rows at the top, none below.
    const auto panel = picture(20, 16, [&](int x, int y) {
        if (x < 2 || x > 18 || y < 3) return clear;
        if (x == 2 || x == 18 || y == 3 || y == 15) return border;
        if (y == 5) return band;
        return fill;
    });
    const ls::SpriteShape s = ls::analyseSprite(panel.data(), 20, 16);
    EXPECT_EQ(s.shown, (TexelBox{2, 0, 19, 13}));
    // Below the band: rows 6..14 from the top, columns 3..17.
    EXPECT_EQ(s.uniform, (TexelBox{3, 1, 18, 10}));
    EXPECT_FLOAT_EQ(s.uniformColor.x, 60 / 255.0f);
    EXPECT_FLOAT_EQ(s.uniformColor.z, 200 / 255.0f);
    EXPECT_FLOAT_EQ(s.uniformColor.w, 184 / 255.0f);
}

// A header: shaded from top to bottom, so no box of one colour is more than a row high, with
// its lower corners rounded off; between the corners every texel is opaque, and a quad of it
// hides what lies below there.
TEST(SpriteShape, FindsTheLargestBoxOfOpaqueTexelsWhateverTheirColours) {
    const auto header = picture(12, 8, [](int x, int y) {
        if (y >= 6 && (x < 2 || x > 9)) return Rgba{0, 0, 0, 0};
        return Rgba{10, 20, static_cast<uint8_t>(100 + 10 * y), 255};
    });
    const ls::SpriteShape s = ls::analyseSprite(header.data(), 12, 8);
    EXPECT_EQ(s.opaque, (TexelBox{0, 2, 12, 8}));
    EXPECT_EQ(s.uniform.area(), 12);
    // A pane of tinted glass has none.
    const Rgba clear{0, 0, 0, 0}, fill{60, 70, 200, 184};
    const auto glass = picture(6, 6, [&](int x, int) { return x == 0 ? clear : fill; });
    EXPECT_TRUE(ls::analyseSprite(glass.data(), 6, 6).opaque.empty());
}

TEST(SpriteShape, OfAClearPictureShowsNothingAndOfAPlainOneIsAllOfIt) {
    const auto clear = picture(8, 6, [](int, int) { return Rgba{0, 0, 0, 0}; });
    EXPECT_TRUE(ls::analyseSprite(clear.data(), 8, 6).shown.empty());
    const auto plain = picture(8, 6, [](int, int) { return Rgba{255, 255, 255, 255}; });
    const ls::SpriteShape s = ls::analyseSprite(plain.data(), 8, 6);
    EXPECT_EQ(s.shown, (TexelBox{0, 0, 8, 6}));
    EXPECT_EQ(s.uniform, (TexelBox{0, 0, 8, 6}));
    EXPECT_EQ(s.opaque, (TexelBox{0, 0, 8, 6}));
}

}  // namespace
