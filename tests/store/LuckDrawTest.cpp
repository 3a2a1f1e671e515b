// The prize wheel on the real main scene: which spin button shows, what a spin costs, how long it
// turns, where it rests and what it pays; and the prize table's odds over many seeded draws.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "match/AudioController.h"
#include "menu/UIGetRardWindow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/tween/TweenSystem.h"
#include "store/StoreFixture.h"
#include "store/UILuckDrawWindow.h"

namespace store_test {
namespace {

using game::UILuckDrawWindow;

// What the sector under the pointer pays when the wheel rests at k x 45 degrees: -1 for a ball.
constexpr std::array<int, 8> kSectorPrize = {43, 566, -1, 1000, 800, 399, -1, 100};

class LuckDraw : public Store {
protected:
    UILuckDrawWindow& wheel() { return window<UILuckDrawWindow>("ImgLuckDrawWindow"); }
    ls::Node* draw() { return node("ImgLuckDrawWindow/ImgLuckDraw/Wheel/Draw"); }
    float angle() { return draw()->localEulerAngles().z; }
    int clicks() { return game().game().audio().timesPlayed("Sounds/hit"); }
    // What the reward window shows: the gold amount, or -1 for ball 0.
    int prizeShown() {
        if (shown("ImgGetRardWindow/ImgBackGround/ImgGold"))
            return std::stoi(text("ImgGetRardWindow/ImgBackGround/ImgGold/TxtGoldValue"));
        EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgBall"));
        EXPECT_EQ(sprite("ImgGetRardWindow/ImgBackGround/ImgBall/ImgIcon"), "UI/Ball/0");
        return -1;
    }
    // The prize painted nearest the pointer, straight up from the wheel's centre as drawn now:
    // a gold amount, or -1 for the ball.
    int prizeUnderThePointer() {
        int best = 0;
        float nearest = 1e9f;
        const ls::Vec2 centre = ls::frameOf(*draw()).bounds().center();
        for (int k = 0; k < 8; ++k) {
            ls::Node* label = draw()->find("Prize" + std::to_string(k));
            if (!label) {
                ADD_FAILURE() << "no Prize" << k;
                return 0;
            }
            const ls::Vec2 d = ls::frameOf(*label).bounds().center() - centre;
            const float offTop = std::abs(std::atan2(d.x, d.y));
            if (offTop >= nearest) continue;
            nearest = offTop;
            auto* t = label->get<ls::Text>();
            best = t ? std::stoi(t->text()) : -1;
        }
        return best;
    }
    // Runs one spin to its end; the game seconds it took.
    double spinToRest() {
        const double t0 = game().host().time().time();
        EXPECT_FALSE(wheel().canLuckDraw) << "the spin has begun";
        EXPECT_TRUE(game().until([&] { return wheel().canLuckDraw; }, 4.0));
        return game().host().time().time() - t0;
    }
};

TEST_F(LuckDraw, ThreeBirdsShowOnlyTheFreeSpinWhichSpendsThemBeforeTheWheelTurns) {
    prefs().setInt("birdNum", 3);
    start();
    wheel().OpenWindow();
    EXPECT_TRUE(shown("ImgLuckDrawWindow/BtnStartSpin"));
    EXPECT_FALSE(shown("ImgLuckDrawWindow/BtnWatchADS"));
    ASSERT_TRUE(click("ImgLuckDrawWindow/BtnStartSpin"));
    EXPECT_EQ(ui().birdNum(), 0);
    EXPECT_EQ(prefs().getInt("birdNum"), 0);
    EXPECT_FALSE(node("ImgLuckDrawWindow/ImgBrid")->child(0)->activeSelf());
    EXPECT_FALSE(shown("ImgLuckDrawWindow/BtnStartSpin"));
    EXPECT_TRUE(game().game().tweens().isTweening(*draw()));
    spinToRest();
    // From now on spins cost an advertisement.
    EXPECT_TRUE(shown("ImgLuckDrawWindow/BtnWatchADS"));
}

TEST_F(LuckDraw, FewerBirdsShowOnlyTheWatchAdButtonBeforeDuringAndAfterSpins) {
    for (int birds : {0, 1, 2}) {
        SCOPED_TRACE(birds);
        make();
        prefs().setInt("birdNum", birds);
        start();
        wheel().OpenWindow();
        EXPECT_FALSE(shown("ImgLuckDrawWindow/BtnStartSpin"));
        EXPECT_TRUE(shown("ImgLuckDrawWindow/BtnWatchADS"));
        wheel().LuckDraw();
        game().seconds(1.0);
        EXPECT_TRUE(shown("ImgLuckDrawWindow/BtnWatchADS"));
        spinToRest();
        EXPECT_TRUE(shown("ImgLuckDrawWindow/BtnWatchADS"));
        EXPECT_EQ(ui().birdNum(), birds);
    }
}

// Spin after spin: each takes 3 s of game time, starts where the last one stopped, rests inside a
// sector, and the reward window pays exactly that sector's prize.
TEST_F(LuckDraw, EverySpinRestsOnThePrizeItPays) {
    start();
    wheel().OpenWindow();
    auto& tweens = game().game().tweens();
    float rest = angle();
    for (int spin = 0; spin < 24; ++spin) {
        SCOPED_TRACE(spin);
        const int goldBefore = ui().gold();
        wheel().LuckDraw();
        game().frames(1);
        // One frame in, the wheel has moved on a little from where it rested.
        const float moved = std::fmod(angle() - rest + 720.0f, 360.0f);
        EXPECT_GT(moved, 0.0f);
        EXPECT_LT(moved, 60.0f);
        ASSERT_TRUE(tweens.isTweening(*draw()));
        const double seconds = spinToRest() + 0.02;
        EXPECT_NEAR(seconds, 3.0, 0.021);
        rest = angle();
        // Inside a sector: within 22.5 degrees of its centre.
        const float fromTop = std::fmod(rest + 22.5f, 45.0f);
        EXPECT_GT(fromTop, 0.0f);
        EXPECT_LT(fromTop, 45.0f);
        const int sector = static_cast<int>(std::lround(rest / 45.0f)) % 8;
        const int paid = prizeShown();
        EXPECT_EQ(paid, kSectorPrize[static_cast<size_t>(sector)]) << "resting at " << rest;
        EXPECT_EQ(ui().gold() - goldBefore, paid > 0 ? paid : 0);
        EXPECT_EQ(prizeUnderThePointer(), paid) << "the artwork shows the prize paid at the top";
        // The amounts and balls ride round with their sectors, upright on the screen.
        game().frames(1);
        for (int k = 0; k < 8; ++k) {
            const float z = draw()->find("Prize" + std::to_string(k))->eulerAngles().z;
            EXPECT_NEAR(std::remainder(z, 360.0f), 0.0f, 0.5f) << "Prize" << k;
        }
        window<game::UIGetRardWindow>("ImgGetRardWindow").CloseWindow(0);
    }
}

TEST_F(LuckDraw, ARequestDuringASpinOnlyClicks) {
    start();
    wheel().OpenWindow();
    const int goldBefore = ui().gold();
    const int clicksBefore = clicks();
    wheel().LuckDraw();
    game().seconds(1.0);
    const float during = angle();
    wheel().LuckDraw();
    EXPECT_EQ(clicks(), clicksBefore + 2);
    game().frames(1);
    EXPECT_NE(angle(), during) << "the first spin goes on";
    spinToRest();
    const int paid = prizeShown();
    game().seconds(4.0);
    EXPECT_EQ(ui().gold() - goldBefore, paid > 0 ? paid : 0) << "paid once";
    EXPECT_TRUE(wheel().canLuckDraw);
}

TEST_F(LuckDraw, TheWatchAdButtonSpinsWhenTheAdvertisementPays) {
    makeWatching();
    start();
    wheel().OpenWindow();
    game().seconds(1.0);
    ASSERT_TRUE(click("ImgLuckDrawWindow/BtnWatchADS"));
    ASSERT_TRUE(game().until([&] { return !wheel().canLuckDraw; }, 5.0));
    spinToRest();
    EXPECT_TRUE(shown("ImgGetRardWindow"));
    EXPECT_EQ(ui().birdNum(), 0);
}

// A statistical check with a fixed seed: over 10,000 draws each row comes up within 1.5
// percentage points of its share of 99, every resting angle lies in its row's range and the
// turns are 4, 5 or 6.
TEST(LuckDrawTable, TenThousandSeededDrawsFollowTheTable) {
    ls::Random random(20240601);
    std::array<int, 8> rows{};
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        const UILuckDrawWindow::Spin spin = UILuckDrawWindow::DrawSpin(random);
        ASSERT_GE(spin.row, 0);
        ASSERT_LT(spin.row, 8);
        ++rows[static_cast<size_t>(spin.row)];
        const auto& row = UILuckDrawWindow::kPrizes[spin.row];
        EXPECT_GE(spin.angle, row.angleFrom);
        EXPECT_LE(spin.angle, row.angleTo);
        EXPECT_GE(spin.turns, 4);
        EXPECT_LE(spin.turns, 6);
    }
    const double share[8] = {14, 15, 20, 15, 15, 10, 5, 5};
    for (size_t r = 0; r < 8; ++r)
        EXPECT_NEAR(100.0 * rows[r] / kDraws, 100.0 * share[r] / 99.0, 1.5) << "row " << r;
}

}  // namespace
}  // namespace store_test
