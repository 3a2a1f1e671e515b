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

TEST(SpriteShape, OfAClearPictureShowsNothingAndOfAPlainOneIsAllOfIt) {
    const auto clear = picture(8, 6, [](int, int) { return Rgba{0, 0, 0, 0}; });
    EXPECT_TRUE(ls::analyseSprite(clear.data(), 8, 6).shown.empty());
    const auto plain = picture(8, 6, [](int, int) { return Rgba{255, 255, 255, 255}; });
    const ls::SpriteShape s = ls::analyseSprite(plain.data(), 8, 6);
    EXPECT_EQ(s.shown, (TexelBox{0, 0, 8, 6}));
    EXPECT_EQ(s.uniform, (TexelBox{0, 0, 8, 6}));
}

}  // namespace
