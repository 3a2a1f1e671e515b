// The main menu on the real main scene: the buttons' states, the settings panel, and the moves
// to a run, the store and the luck draw, driven through the scene's own button bindings.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "platform/ui/RectTransform.h"
#include "progress/MainSceneFixture.h"
#include "store/UIStoreWindow.h"

namespace progress_test {
namespace {

using game::UIMenuWindow;

// Checks the menu from the outside: a test writes saved progress into prefs(), calls start() so
// the scene comes up from it, then presses nodes by path and reads back visibility, text and live
// game state. The order matters, since the offer countdown and the button states are worked out
// from what is saved when the menu starts. Transitions take game time, so the tests advance the
// clock to just before or just after the end of an animation. The table-driven cases cover the
// button states; the single tests after them cover the moves between windows.
class MainMenu : public MainScene {
protected:
    UIMenuWindow& menu() { return window<UIMenuWindow>("ImgMenuWindow"); }
    // Height of the settings panel relative to its mask: 0 when fully open, positive while it is
    // away or still sliding.
    float settingY() { return node("ImgMenuWindow/ImgUp/Mask/Setting")->localPosition().y; }
};

// The order fixes the meaning of index t in the arrays of RefreshCase: 0 goes with PowerLv and
// powerADSCD, 1 with bounceADSCD, 2 with OfflineLv and offlineADSCD.
const char* const kTracks[] = {"BtnSpeed", "BtnBounce", "BtnOffLine"};

// One row of saved progress and the button states it must lead to. The three-element arrays are
// indexed like kTracks.
struct RefreshCase {
    // Also the suffix of the generated test's name, so it must be unique in the table and hold no
    // spaces or punctuation.
    const char* name;
    // Runs before start(), so it can only prepare saved values, not change a running menu.
    std::function<void(ls::PreferencesStore&)> saved;
    bool cantBuy[3];
    bool freeOffer[3];
    // Kept as text because it is compared with the label; a track with no saved level shows "1".
    const char* levels[3];
    bool luckBadge;
    bool storeBadge;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefreshCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class MenuRefresh : public MainMenu, public testing::WithParamInterface<RefreshCase> {};

TEST_P(MenuRefresh, ButtonsShowWhatTheProgressAllows) {
    const RefreshCase& c = GetParam();
    // Must come before start(): progress saved afterwards would not be reflected until the menu
    // refreshes.
    c.saved(prefs());
    start();
    for (int t = 0; t < 3; ++t) {
        // Names the track in a failure message, as the expectations below are the same for all
        // three.
        SCOPED_TRACE(kTracks[t]);
        const std::string b = std::string("ImgMenuWindow/ImgDown/") + kTracks[t];
        EXPECT_EQ(shown(b + "/ImgCantBuy"), c.cantBuy[t]);
        EXPECT_EQ(text(b + "/ImgNew/ImgNum"), c.levels[t]);
        // Either the free offer or the price, never both.
        EXPECT_EQ(shown(b + "/ImgADS"), c.freeOffer[t]);
        EXPECT_EQ(shown(b + "/TxtFree"), c.freeOffer[t]);
        // The icon and the price are the exact inverse of the free offer, so a half-switched
        // button fails here.
        EXPECT_EQ(shown(b + "/ImgIcon"), !c.freeOffer[t]);
        EXPECT_EQ(shown(b + "/TxtPrice"), !c.freeOffer[t]);
    }
    EXPECT_EQ(shown("ImgMenuWindow/ImgDown/BtnLuckDraw/ImgNew"), c.luckBadge);
    EXPECT_EQ(shown("ImgMenuWindow/ImgDown/BtnRole/ImgNew"), c.storeBadge);
}

void gold(ls::PreferencesStore& s, int g) { s.setInt("Gold", g); }
// Marks balls as owned, both ends included: 6 to 8 writes Ball6, Ball7 and Ball8.
void ownBalls(ls::PreferencesStore& s, int from, int to) {
    for (int i = from; i <= to; ++i) s.setInt("Ball" + std::to_string(i), 1);
}

// The first two cases bracket the price of level 1: the 500 gold of a fresh start buys each track,
// 499 buys none.
INSTANTIATE_TEST_SUITE_P(
    MainScene, MenuRefresh,
    testing::Values(RefreshCase{"FreshInstall",
                                [](auto&) {},
                                {false, false, false},
                                {false, false, false},
                                {"1", "1", "1"},
                                false,
                                false},
                    RefreshCase{"OneGoldShort",
                                [](auto& s) { gold(s, 499); },
                                {true, true, true},
                                {false, false, false},
                                {"1", "1", "1"},
                                false,
                                false},
                    // An offer granted with 2 starts left is still up after this start's countdown.
                    RefreshCase{"FreeOfferHidesTheOverlay",
                                [](auto& s) {
                                    gold(s, 0);
                                    // start() counts this 2 down to 1, which still leaves an
                                    // offer, so the bounce button shows no overlay even with 0
                                    // gold while its neighbours do.
                                    s.setInt("bounceADSCD", 2);
                                },
                                {true, false, true},
                                {false, true, false},
                                {"1", "1", "1"},
                                false,
                                false},
                    RefreshCase{"OfferWithOneStartLeftHasExpired",
                                [](auto& s) {
                                    gold(s, 0);
                                    // Counted down from 1 to 0 during start(), so the offline
                                    // button is back to its price and, with 0 gold, to the
                                    // overlay.
                                    s.setInt("offlineADSCD", 1);
                                },
                                {true, true, true},
                                {false, false, false},
                                {"1", "1", "1"},
                                false,
                                false},
                    RefreshCase{"PricesFollowTheLevels",
                                [](auto& s) {
                                    // 700 gold covers the bounce track, still at level 1 and 500
                                    // gold, but neither level 3 nor level 12, which shows that
                                    // each track is priced by its own level.
                                    gold(s, 700);
                                    s.setInt("PowerLv", 3);
                                    s.setInt("OfflineLv", 12);
                                },
                                {true, false, true},
                                {false, false, false},
                                {"3", "1", "12"},
                                false,
                                false},
                    RefreshCase{"TwoBirds",
                                [](auto& s) { s.setInt("birdNum", 2); },
                                {false, false, false},
                                {false, false, false},
                                {"1", "1", "1"},
                                false,
                                false},
                    RefreshCase{"ThreeBirds",
                                [](auto& s) { s.setInt("birdNum", 3); },
                                {false, false, false},
                                {false, false, false},
                                {"1", "1", "1"},
                                true,
                                false},
                    RefreshCase{"FirstGoldBallAffordable",
                                [](auto& s) { gold(s, 3000); },
                                {false, false, false},
                                {false, false, false},
                                {"1", "1", "1"},
                                false,
                                true},
                    // Balls 6 to 8 owned: ball 9 decides, at 19000; ball 10's price does not count.
                    RefreshCase{"NextUnownedBallAffordable",
                                [](auto& s) {
                                    gold(s, 19000);
                                    ownBalls(s, 6, 8);
                                },
                                {false, false, false},
                                {false, false, false},
                                {"1", "1", "1"},
                                false,
                                true},
                    RefreshCase{"NextUnownedBallOneGoldShort",
                                [](auto& s) {
                                    gold(s, 11999);
                                    ownBalls(s, 6, 8);
                                },
                                {false, false, false},
                                {false, false, false},
                                {"1", "1", "1"},
                                false,
                                false}),
    [](const testing::TestParamInfo<RefreshCase>& info) { return info.param.name; });

TEST_F(MainMenu, WithEveryGoldBallOwnedTheStoreBadgeKeepsItsState) {
    // Enough for ball 6, the first gold ball, so the badge is lit before the balls are marked as
    // owned.
    prefs().setInt("Gold", 5000);
    start();
    ASSERT_TRUE(shown("ImgMenuWindow/ImgDown/BtnRole/ImgNew"));
    ownBalls(prefs(), 6, 16);
    // With no gold left, comparing against any price would put the badge out. It stays lit because
    // Refresh() leaves it alone once balls 6 to 16 are owned.
    ui().setGold(0);
    menu().Refresh();
    EXPECT_TRUE(shown("ImgMenuWindow/ImgDown/BtnRole/ImgNew"));
}

TEST_F(MainMenu, OfferCountdownRunsOncePerMenuStart) {
    // The three counters cover the cases of the countdown: 2 goes to 1, 1 goes to 0, and an absent
    // one reads as 0.
    prefs().setInt("powerADSCD", 2);
    prefs().setInt("bounceADSCD", 1);
    start();
    EXPECT_EQ(menu().powerADSCD(), 1);
    EXPECT_EQ(menu().bounceADSCD(), 0);
    EXPECT_EQ(menu().offlineADSCD(), 0);
    // An absent counter stays unwritten.
    EXPECT_FALSE(prefs().hasKey("offlineADSCD"));
    // A second menu start on the same saved values takes the power counter from 1 to 0.
    reload();
    EXPECT_EQ(menu().powerADSCD(), 0);
}

TEST_F(MainMenu, SettingsPanelSlidesInAndOutInAFifthOfASecond) {
    start();
    // A fifth of the 1280-high layout, 256: the height at which the panel comes to rest when
    // closed.
    const float hidden = 1280 / 5;
    // Only a lower bound, because the panel may start further out than 256; the exact value is
    // checked after the first close.
    ASSERT_GE(settingY(), hidden);
    EXPECT_FALSE(menu().openSetting());

    press("ImgMenuWindow/ImgUp/BtnSetting");
    // The flag flips with the press, not when the slide ends.
    EXPECT_TRUE(menu().openSetting());
    // Early enough to catch the panel still on its way; the 0.2 s that follow take it past the end
    // of the slide.
    game().seconds(0.06);
    EXPECT_GT(settingY(), 0.0f);
    game().seconds(0.2);
    EXPECT_FLOAT_EQ(settingY(), 0.0f);

    // Only a shown panel can be pressed: the sound switch now answers.
    press("ImgMenuWindow/ImgUp/Mask/Setting/BtnMute");
    EXPECT_FALSE(ui().canPlaySound());
    press("ImgMenuWindow/ImgUp/Mask/Setting/BtnShock");
    EXPECT_FALSE(ui().canShock());

    press("ImgMenuWindow/ImgUp/BtnSetting");
    EXPECT_FALSE(menu().openSetting());
    game().seconds(0.25);
    EXPECT_FLOAT_EQ(settingY(), hidden);
    // Hidden behind the mask, the switch takes no press.
    ls::Node* mute = node("ImgMenuWindow/ImgUp/Mask/Setting/BtnMute");
    // Taken after the slide, so the tap is aimed at where the switch is now, out of sight. tap()
    // goes to that point of the screen whatever is shown there.
    const ls::Vec2 at = ls::frameOf(*mute).bounds().center();
    game().tap(at.x, at.y);
    game().frames(2);
    // Sound was switched off above, so a tap that got through would have turned it back on.
    EXPECT_FALSE(ui().canPlaySound());
}

TEST_F(MainMenu, StartKicksAtOnceAndHidesTheMenuASecondLater) {
    start();
    // Stops the test here if there is no player, since the next lines dereference it.
    ASSERT_TRUE(game::Player::instance);
    EXPECT_EQ(game::Player::instance->speed, 0.0f);
    press("ImgMenuWindow/BtnStart");
    EXPECT_EQ(game::Player::instance->speed, 5.0f);
    EXPECT_TRUE(shown("ImgMenuWindow"));
    EXPECT_TRUE(shown("ImgGameWindow"));
    // Together with the 0.15 s below this brackets the hiding of the menu between 0.9 and 1.05 s
    // after the press.
    game().seconds(0.9);
    EXPECT_TRUE(shown("ImgMenuWindow"));
    game().seconds(0.15);
    EXPECT_FALSE(shown("ImgMenuWindow"));
    EXPECT_TRUE(shown("ImgGameWindow"));
}

TEST_F(MainMenu, StoreAndBackGoThroughTheClosingAnimations) {
    start();
    press("ImgMenuWindow/ImgDown/BtnRole");
    // The HUD goes at once; the store comes as the menu leaves.
    EXPECT_FALSE(shown("ImgGameWindow"));
    EXPECT_TRUE(shown("ImgMenuWindow"));
    EXPECT_FALSE(shown("ImgStoreWindow"));
    // Slightly more than the one second the closing animation takes, so that the swap of windows
    // has happened.
    game().seconds(1.05);
    EXPECT_FALSE(shown("ImgMenuWindow"));
    EXPECT_TRUE(shown("ImgStoreWindow"));

    press("ImgStoreWindow/BtnBack");
    game().seconds(1.05);
    EXPECT_FALSE(shown("ImgStoreWindow"));
    EXPECT_TRUE(shown("ImgMenuWindow"));
    EXPECT_TRUE(shown("ImgGameWindow"));
    // The closing animation left nothing behind: the menu is back where it was authored.
    EXPECT_TRUE(shown("ImgMenuWindow/BtnStart"));
    // The closing animation moves this part of the menu; an offset left over would put the buttons
    // in the wrong place on return.
    EXPECT_FLOAT_EQ(node("ImgMenuWindow/ImgDown")->localPosition().y, 0.0f);
}

TEST_F(MainMenu, LuckDrawOffersTheSpinTheBirdsPayFor) {
    // Three birds is also the count that lights the luck badge in the ThreeBirds case; here it
    // brings the spin button instead of the advertisement one.
    prefs().setInt("birdNum", 3);
    start();
    press("ImgMenuWindow/ImgDown/BtnLuckDraw");
    EXPECT_FALSE(shown("ImgGameWindow"));
    game().seconds(1.05);
    EXPECT_TRUE(shown("ImgLuckDrawWindow"));
    EXPECT_TRUE(shown("ImgLuckDrawWindow/BtnStartSpin"));
    EXPECT_FALSE(shown("ImgLuckDrawWindow/BtnWatchADS"));

    press("ImgLuckDrawWindow/BtnBack");
    // Unlike the way back from the store, no time is advanced first: the windows swap with the
    // press itself.
    EXPECT_TRUE(shown("ImgMenuWindow"));
    EXPECT_TRUE(shown("ImgGameWindow"));
    EXPECT_FALSE(shown("ImgLuckDrawWindow"));
}

}  // namespace
}  // namespace progress_test
