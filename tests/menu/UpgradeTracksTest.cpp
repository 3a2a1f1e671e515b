#include <gtest/gtest.h>

#include <limits>

#include "menu/UIMenuWindow.h"

namespace {

using game::UIMenuWindow;

struct TrackRow {
    int level;
    int price;
    int power;
    float bounce;
    int offline;
};

// The published table of the three tracks.
const TrackRow kTable[] = {
    {1, 500, 100, 0.3f, 1},       {2, 640, 115, 0.314f, 2},      {3, 800, 130, 0.32772f, 4},
    {7, 1640, 190, 0.37991f, 22}, {8, 1980, 205, 0.392312f, 29}, {10, 2780, 235, 0.416377f, 46},
};

TEST(UpgradeTracks, PricesAndEffectsFollowTheTable) {
    for (const TrackRow& row : kTable) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(UIMenuWindow::GetPrice(row.level), row.price);
        EXPECT_EQ(UIMenuWindow::PowerValueOf(row.level), row.power);
        EXPECT_NEAR(UIMenuWindow::BounceValueOf(row.level), row.bounce, 1e-6f);
        EXPECT_EQ(UIMenuWindow::OfflineValueOf(row.level), row.offline);
    }
}

TEST(UpgradeTracks, BounceIsRepeatedSinglePrecisionSteps) {
    // Stepwise float products, not a power: the two differ in the last bits by level 10.
    float x = 0.7f;
    for (int level = 1; level <= 40; ++level) {
        EXPECT_EQ(UIMenuWindow::BounceValueOf(level), 1.0f - x) << level;
        x *= 0.98f;
    }
}

TEST(UpgradeTracks, LevelSettersKeepThePriceOfTheNextLevel) {
    UIMenuWindow menu;
    menu.setPowerLv(8);
    menu.setBounceLv(3);
    menu.setOfflineLv(10);
    EXPECT_EQ(menu.powerPrice, 1980);
    EXPECT_EQ(menu.bouncePrice, 800);
    EXPECT_EQ(menu.offlinePrice, 2780);
    EXPECT_EQ(menu.powerValue(), 205);
    EXPECT_FLOAT_EQ(menu.bounceValue(), 0.32772f);
    EXPECT_EQ(menu.offlineValue(), 46);
}

TEST(UpgradeTracks, PriceEdges) {
    EXPECT_EQ(UIMenuWindow::GetPrice(0), 500);
    EXPECT_EQ(UIMenuWindow::GetPrice(-3), 500);
    // The sum first leaves the 32-bit range at level 1441; the price then stays out of reach
    // instead of wrapping to a negative number.
    EXPECT_GT(UIMenuWindow::GetPrice(1440), 0);
    EXPECT_LT(UIMenuWindow::GetPrice(1440), std::numeric_limits<int>::max());
    EXPECT_EQ(UIMenuWindow::GetPrice(1441), std::numeric_limits<int>::max());
    EXPECT_EQ(UIMenuWindow::GetPrice(5000), std::numeric_limits<int>::max());
}

}  // namespace
