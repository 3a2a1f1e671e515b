#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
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

// A camera 3 units over the field looking down the course, tilted 16 degrees down, a 55 degree
// view on a portrait screen: the grid's lower rows see the field, its upper rows the sky.
ls::ViewRays portraitView() {
    ls::ViewRays v;
    v.eye = {0, 3, 0};
    const float pitch = glm::radians(16.0f), tanHalf = std::tan(glm::radians(27.5f));
    v.forward = {0, -std::sin(pitch), std::cos(pitch)};
    v.up = ls::Vec3(0, std::cos(pitch), std::sin(pitch)) * tanHalf;
    v.right = ls::Vec3(1, 0, 0) * tanHalf * (720.0f / 1280.0f);
    v.nearDepth = 0.3f;
    v.farDepth = 600.0f;
    return v;
}

ls::Mat4 groundQuad(ls::Vec3 centre, float width, float depth) {
    return glm::scale(glm::translate(ls::Mat4(1.0f), centre), ls::Vec3(width, 1, depth));
}

// Rows from the bottom that are hidden whole (every cell), and the first row with none hidden.
std::pair<int, int> hiddenRows(const std::vector<char>& hidden, int columns, int rows) {
    int whole = 0, firstOpen = rows;
    for (int r = rows - 1; r >= 0; --r) {
        int n = 0;
        for (int c = 0; c < columns; ++c) n += hidden[static_cast<size_t>(r * columns + c)];
        if (n == 0) firstOpen = r;
    }
    for (int r = 0; r < rows; ++r) {
        int n = 0;
        for (int c = 0; c < columns; ++c) n += hidden[static_cast<size_t>(r * columns + c)];
        if (n < columns) break;
        whole = r + 1;
    }
    return {whole, firstOpen};
}

// The ground's quads hide the cells seen wholly on one of them, and no cell anything of the sky,
// of the field beyond the far depth, or of a quad behind the eye or over it shows through.
TEST(ScreenCover, SkyCellsSeenWhollyOnTheGroundAreHidden) {
    constexpr int kColumns = 8, kRows = 32;
    struct Case {
        std::string name;
        std::vector<ls::Mat4> quads;
        int wholeRowsAtLeast, wholeRowsAtMost;  // rows hidden whole, from the bottom
    };
    // The horizon lies 16 degrees over the view's middle: row 32 * (0.5 + tan 16 / tan 27.5 / 2)
    // = 24.8. A field reaching 150 units down the course ends a little under it.
    const Case cases[] = {
        {"no ground", {}, 0, 0},
        {"a wide field to 150 units", {groundQuad({0, 0, 0}, 3000, 300)}, 20, 24},
        {"the field in two halves, side by side",
         {groundQuad({-750, 0, 0}, 1500, 300), groundQuad({750, 0, 0}, 1500, 300)},
         0,
         0},
        {"a field beyond the far depth", {groundQuad({0, 0, 2000}, 3000, 2000)}, 0, 0},
        {"a field behind the eye", {groundQuad({0, 0, -200}, 3000, 300)}, 0, 0},
        {"a field over the eye", {groundQuad({0, 5, 0}, 3000, 300)}, 0, 0},
        {"a pitch under a wide field",
         {groundQuad({0, 0.05f, 40}, 34, 48), groundQuad({0, 0, 0}, 3000, 300)},
         20,
         24},
    };
    std::vector<char> hidden;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ls::cellsOnGround(portraitView(), c.quads, kColumns, kRows, hidden);
        ASSERT_EQ(hidden.size(), static_cast<size_t>(kColumns * kRows));
        const auto [whole, firstOpen] = hiddenRows(hidden, kColumns, kRows);
        EXPECT_GE(whole, c.wholeRowsAtLeast);
        EXPECT_LE(whole, c.wholeRowsAtMost);
        // Above the horizon nothing is ever hidden.
        EXPECT_LE(firstOpen, 25);
    }
}

}  // namespace
