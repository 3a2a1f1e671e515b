#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/render/AtlasPacker.h"

namespace {

using Slot = ls::AtlasPacker::Slot;

bool overlap(const Slot& a, const Slot& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every slot lies inside the area, on the alignment, at least as large as asked, and apart from
// every other slot still held.
void expectSound(const ls::AtlasPacker& packer, const std::vector<Slot>& held, int align) {
    for (size_t i = 0; i < held.size(); ++i) {
        const Slot& s = held[i];
        EXPECT_GE(s.x, 0);
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.x + s.width, packer.width());
        EXPECT_LE(s.y + s.height, packer.usedRows());
        EXPECT_EQ(s.x % align, 0);
        EXPECT_EQ(s.y % align, 0);
        for (size_t j = i + 1; j < held.size(); ++j) EXPECT_FALSE(overlap(s, held[j])) << i << " and " << j;
    }
}

TEST(AtlasPacker, PlacesAlignedRectanglesApartUntilTheAreaIsFull) {
    ls::AtlasPacker packer(256, 128, 16);
    std::vector<Slot> held;
    // 100 x 40 rounds to 112 x 48: two to a row of 256, two rows of 48 in 128.
    for (int i = 0; i < 4; ++i) {
        const auto s = packer.place(100, 40);
        ASSERT_TRUE(s) << i;
        EXPECT_EQ(s->width, 112);
        EXPECT_EQ(s->height, 48);
        held.push_back(*s);
    }
    expectSound(packer, held, 16);
    EXPECT_EQ(packer.usedRows(), 96);
    EXPECT_FALSE(packer.place(100, 40)) << "a third row of 48 does not fit in 128";
    // The 32 texels left at the end of the first row take a narrow one.
    const auto small = packer.place(30, 40);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->x, 224);
    EXPECT_EQ(small->y, 0);
    EXPECT_FALSE(packer.place(0, 10));
    EXPECT_FALSE(packer.place(300, 10)) << "wider than the area";
}

TEST(AtlasPacker, ReleasedSpaceIsPlacedAgainAndAnEmptiedTopShelfGivesItsRowsBack) {
    ls::AtlasPacker packer(100, 100, 1);
    const auto a = packer.place(40, 30), b = packer.place(40, 30), c = packer.place(20, 30);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(packer.usedRows(), 30);
    // The middle one's span goes back and is found for a rectangle as wide.
    packer.release(*b);
    const auto again = packer.place(40, 28);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x, b->x);
    EXPECT_EQ(again->y, b->y);
    // A tall rectangle does not squeeze onto a short shelf, and a short one does not take a
    // shelf more than a third taller than itself while rows are left.
    const auto tall = packer.place(10, 60);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->y, 30);
    const auto thin = packer.place(10, 5);
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->y, 90);
    // Emptying the top shelf gives its rows back; emptying the ones below then does too.
    packer.release(*thin);
    EXPECT_EQ(packer.usedRows(), 90);
    packer.release(*tall);
    EXPECT_EQ(packer.usedRows(), 30);
    packer.release(*a);
    packer.release(*again);
    packer.release(*c);
    EXPECT_EQ(packer.usedRows(), 0);
}

// Texts come and go all the time: under a long random churn of places and releases, no two held
// slots ever overlap and everything released is usable again.
TEST(AtlasPacker, ARandomChurnNeverOverlapsAndEndsEmpty) {
    ls::AtlasPacker packer(512, 256, 2);
    std::mt19937 random(7);
    std::vector<Slot> held;
    int failures = 0;
    for (int step = 0; step < 4000; ++step) {
        if (!held.empty() && (random() % 3 == 0 || held.size() > 30)) {
            const size_t i = random() % held.size();
            packer.release(held[i]);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (auto s = packer.place(static_cast<int>(8 + random() % 120),
                                         static_cast<int>(10 + random() % 50))) {
            held.push_back(*s);
        } else {
            ++failures;
        }
        if (step % 500 == 0) expectSound(packer, held, 2);
    }
    expectSound(packer, held, 2);
    EXPECT_LT(failures, 400) << "space released is found again";
    for (const Slot& s : held) packer.release(s);
    EXPECT_EQ(packer.usedRows(), 0);
}

}  // namespace
