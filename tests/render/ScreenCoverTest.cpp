#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/ScreenCover.h"

namespace {

using ls::PixelBox;

bool inside(const PixelBox& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }

// Every pixel of the area is in exactly one box when no cover lies over it, and in none when one
// does; and the boxes are few: merged up through the bands where their sides agree.
TEST(ScreenCover, TheBoxesTileExactlyWhatTheCoversLeave) {
    const PixelBox area{0, 0, 40, 60};
    struct Case {
        std::string name;
        std::vector<PixelBox> covers;
        size_t mostBoxes;
    };
    const Case cases[] = {
        {"nothing covered", {}, 1},
        {"a card in the middle", {{10, 20, 30, 40}}, 4},
        {"two cards side by side", {{2, 10, 18, 30}, {22, 10, 38, 30}}, 5},
        {"overlapping panels", {{5, 5, 25, 35}, {15, 20, 35, 50}}, 8},
        {"a bar past the edges", {{-10, 50, 100, 70}}, 1},
        {"a cover wholly outside", {{50, 0, 60, 10}}, 1},
        {"an empty cover", {{10, 10, 10, 30}}, 1},
        {"all of it", {{0, 0, 40, 60}}, 0},
        {"all of it in two halves", {{0, 0, 40, 30}, {0, 30, 40, 60}}, 0},
    };
    std::vector<PixelBox> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.push_back({1, 1, 2, 2});  // replaced, not added to
        ls::uncoveredBoxes(area, c.covers, out);
        EXPECT_LE(out.size(), c.mostBoxes);
        for (const PixelBox& b : out) EXPECT_FALSE(b.empty());
        int wrong = 0;
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
                bool covered = false;
                for (const PixelBox& cover : c.covers) covered = covered || inside(cover, x, y);
                int in = 0;
                for (const PixelBox& b : out) in += inside(b, x, y);
                wrong += in != (covered ? 0 : 1);
            }
        EXPECT_EQ(wrong, 0);
    }
    ls::uncoveredBoxes({5, 5, 5, 9}, {}, out);
    EXPECT_TRUE(out.empty()) << "an empty area leaves nothing";
}

}  // namespace
