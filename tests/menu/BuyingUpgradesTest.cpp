// Buying upgrade levels on the real main scene: gold purchases through the buttons, the free
// offers that every few purchases open and that an advertisement pays, and the gold offer that
// too little gold sometimes brings up.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ads/RewardedAdADS.h"
#include "menu/UIMenuWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/audio/AudioSystem.h"
#include "progress/MainSceneFixture.h"

namespace progress_test {
namespace {

using game::UIMenuWindow;

struct TrackKeys {
    const char* button;
    const char* level;
    const char* prefix;  // of the three counters' keys
};
const TrackKeys kKeys[] = {{"BtnSpeed", "PowerLv", "power"},
                           {"BtnBounce", "BounceLv", "bounce"},
                           {"BtnOffLine", "OfflineLv", "offline"}};

std::string key(int track, const char* counter) { return std::string(kKeys[track].prefix) + counter; }

class Buying : public MainScene {
protected:
    Buying() {
        options.settings.adNetwork.loadDelaySeconds = 0.5;
        options.settings.adNetwork.showSeconds = 1.0;
        options.settings.adNetwork.headlessUser = ls::AdUserPolicy::Watch;
    }
    UIMenuWindow& menu() { return window<UIMenuWindow>("ImgMenuWindow"); }
    std::string button(int track) { return std::string("ImgMenuWindow/ImgDown/") + kKeys[track].button; }
    using MainScene::press;
    // A tap in the middle of the track's button, as the player would press it.
    void press(int track) { press(button(track)); }
    int level(int track) { return prefs().getInt(kKeys[track].level); }
    int counter(int track, const char* name) { return prefs().getInt(key(track, name)); }
    bool adOnScreen() { return game().game().adNetwork().screenState().cover.has_value(); }
    bool adReady() {
        auto* ads = game::RewardedAdADS::instance.get();
        return ads && ads->rewardedAd && ads->rewardedAd->isLoaded();
    }
    int hitLevelUpPlayed() { return game().game().audio().timesPlayed("Sounds/hitLevelUp"); }
};

TEST_F(Buying, GoldExactlyThePriceBuysTheLevelAndLeavesNothingToBuy) {
    start();
    ASSERT_EQ(ui().gold(), 500);
    press(0);
    EXPECT_EQ(ui().gold(), 0);
    EXPECT_EQ(prefs().getInt("Gold"), 0);
    EXPECT_EQ(menu().powerLv(), 2);
    EXPECT_EQ(level(0), 2);
    // The card cheers while its figures count to their new values: the price and the gold are
    // on their way, the coins burst out.
    const int price = UIMenuWindow::GetPrice(2);
    const int midway = std::stoi(text(button(0) + "/TxtPrice"));
    EXPECT_GE(midway, 500);
    EXPECT_LT(midway, price);
    EXPECT_GT(std::stoi(text("ImgMenuWindow/ImgUp/ImgGold/TxtVlaue")), 0);
    EXPECT_TRUE(shown(button(0) + "/ImgBurst"));
    EXPECT_TRUE(shown(button(0) + "/ImgCheer"));
    game().seconds(0.5);
    EXPECT_EQ(text(button(0) + "/ImgNew/ImgNum"), "2");
    EXPECT_EQ(text(button(0) + "/TxtPrice"), std::to_string(price));
    EXPECT_EQ(text("ImgMenuWindow/ImgUp/ImgGold/TxtVlaue"), "0");
    EXPECT_EQ(text(button(1) + "/TxtPrice"), "500");
    EXPECT_FALSE(shown(button(1) + "/ImgBurst"));
    for (int t = 0; t < 3; ++t) EXPECT_TRUE(shown(button(t) + "/ImgCantBuy")) << kKeys[t].button;
    EXPECT_EQ(counter(0, "ADSTime"), 1);
    EXPECT_EQ(hitLevelUpPlayed(), 1);
    // Nothing more to buy: the press changes no level and plays nothing.
    press(1);
    EXPECT_EQ(level(1), 1);
    EXPECT_EQ(hitLevelUpPlayed(), 1);
}

class OfferCadence : public Buying, public testing::WithParamInterface<int> {};

// Gold purchases 6 and 12 open an offer on the track, then every 4th. Each offer is let expire
// over two menu starts, so the purchases go on with gold.
TEST_P(OfferCadence, SixthAndTwelfthThenEveryFourthPurchaseOpensAnOffer) {
    const int track = GetParam();
    const std::set<int> opening = {6, 12, 16, 20, 24, 28};
    prefs().setInt("Gold", 1'000'000'000);
    start();
    int offers = 0;
    for (int purchase = 1; purchase <= 28; ++purchase) {
        SCOPED_TRACE(purchase);
        const int gold = ui().gold();
        press(track);
        ASSERT_EQ(level(track), purchase + 1);
        EXPECT_EQ(gold - ui().gold(), UIMenuWindow::GetPrice(purchase));
        const bool opened = opening.count(purchase) > 0;
        offers += opened;
        EXPECT_EQ(counter(track, "ADSCD"), opened ? 2 : 0);
        EXPECT_EQ(counter(track, "ADSNum"), offers);
        EXPECT_EQ(shown(button(track) + "/TxtFree"), opened);
        if (opened) {
            EXPECT_EQ(counter(track, "ADSTime"), 0);
            reload();
            reload();
        }
        for (int other = 0; other < 3; ++other) {
            if (other == track) continue;
            EXPECT_FALSE(prefs().hasKey(key(other, "ADSTime")));
            EXPECT_FALSE(prefs().hasKey(key(other, "ADSNum")));
            EXPECT_FALSE(prefs().hasKey(key(other, "ADSCD")));
            EXPECT_EQ(level(other), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MainScene, OfferCadence, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) { return kKeys[info.param].prefix; });

TEST_F(Buying, AnOfferIsUpForTheRestOfItsVisitAndTheNextAndGoneAfter) {
    prefs().setInt("Gold", 100'000);
    prefs().setInt("bounceADSTime", 5);
    start();
    press(1);
    ASSERT_EQ(counter(1, "ADSCD"), 2);
    EXPECT_TRUE(shown(button(1) + "/ImgADS"));
    EXPECT_FALSE(shown(button(1) + "/TxtPrice"));
    EXPECT_FALSE(shown(button(1) + "/ImgCantBuy"));

    reload();
    EXPECT_EQ(counter(1, "ADSCD"), 1);
    EXPECT_TRUE(shown(button(1) + "/ImgADS"));
    EXPECT_TRUE(shown(button(1) + "/TxtFree"));

    reload();
    EXPECT_EQ(counter(1, "ADSCD"), 0);
    EXPECT_FALSE(shown(button(1) + "/ImgADS"));
    EXPECT_TRUE(shown(button(1) + "/TxtPrice"));
    EXPECT_TRUE(shown(button(1) + "/ImgIcon"));
    // The gold purchases count on from where the offer left them.
    EXPECT_EQ(counter(1, "ADSTime"), 0);
    EXPECT_EQ(counter(1, "ADSNum"), 1);
}

// With an offer up the button asks for an advertisement and takes no gold, however much there
// is; before one has loaded it does nothing at all, and the offer waits.
TEST_F(Buying, AFreeOfferIsPaidByTheAdvertisementAndLeavesThePurchaseCountAlone) {
    prefs().setInt("Gold", 1'000'000);
    prefs().setInt("OfflineLv", 4);
    prefs().setInt("offlineADSTime", 3);
    prefs().setInt("offlineADSNum", 1);
    prefs().setInt("offlineADSCD", 2);
    start();
    ASSERT_EQ(counter(2, "ADSCD"), 1);
    ASSERT_FALSE(adReady());
    press(2);
    EXPECT_FALSE(adOnScreen());
    EXPECT_EQ(level(2), 4);
    EXPECT_EQ(counter(2, "ADSCD"), 1);

    ASSERT_TRUE(game().until([&] { return adReady(); }, 3));
    press(2);
    EXPECT_TRUE(adOnScreen());
    EXPECT_EQ(ui().gold(), 1'000'000);
    EXPECT_EQ(level(2), 4);
    ASSERT_TRUE(game().until([&] { return level(2) == 5; }, 4));

    EXPECT_EQ(ui().gold(), 1'000'000);
    EXPECT_EQ(counter(2, "ADSCD"), 0);
    EXPECT_EQ(counter(2, "ADSTime"), 3);
    EXPECT_EQ(counter(2, "ADSNum"), 1);
    EXPECT_EQ(menu().offlinePrice, UIMenuWindow::GetPrice(5));
    // The free level counts up on the card like a bought one: the frame that pays it still
    // shows the old level, never the new one ahead of its count. The price comes back in place
    // of the offer with its new figure.
    EXPECT_EQ(text(button(2) + "/ImgNew/ImgNum"), "4");
    EXPECT_EQ(text(button(2) + "/TxtPrice"), std::to_string(UIMenuWindow::GetPrice(5)));
    game().seconds(0.5);
    EXPECT_EQ(text(button(2) + "/TxtPrice"), std::to_string(UIMenuWindow::GetPrice(5)));
    EXPECT_EQ(text(button(2) + "/ImgNew/ImgNum"), "5");
    EXPECT_TRUE(shown(button(2) + "/ImgBurst"));
    EXPECT_TRUE(shown(button(2) + "/TxtPrice"));
    EXPECT_FALSE(shown(button(2) + "/TxtFree"));
    EXPECT_EQ(hitLevelUpPlayed(), 0);
    // The next press buys with gold again.
    press(2);
    EXPECT_EQ(level(2), 6);
    EXPECT_EQ(ui().gold(), 1'000'000 - UIMenuWindow::GetPrice(5));
}

TEST_F(Buying, TooLittleGoldSometimesOffersGoldAndNeverBuys) {
    prefs().setInt("Gold", 499);
    start();
    auto& offer = window<game::UIWatchADSWindow>("ImgWatchADSWindow");
    int offered = 0;
    const int presses = 300;
    for (int i = 0; i < presses; ++i) {
        menu().LevelUp(i % 3);
        if (shown("ImgWatchADSWindow")) {
            ++offered;
            EXPECT_TRUE(shown("ImgWatchADSWindow/ImgGold"));
            EXPECT_FALSE(shown("ImgWatchADSWindow/ImgOffLine"));
            offer.CloseTheWindow();
        }
    }
    // Two in ten: 60 expected, and the seeded draws stay well inside this band.
    EXPECT_GT(offered, 35);
    EXPECT_LT(offered, 85);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(level(t), 1);
    EXPECT_EQ(ui().gold(), 499);
    EXPECT_FALSE(prefs().hasKey("powerADSTime"));
    EXPECT_EQ(hitLevelUpPlayed(), 0);
}

TEST_F(Buying, AnIndexOutsideTheTracksDoesNothing) {
    start();
    for (int index : {-1, 3}) menu().LevelUp(index);
    EXPECT_EQ(ui().gold(), 500);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(level(t), 1);
}

}  // namespace
}  // namespace progress_test
