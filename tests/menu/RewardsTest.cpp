// The watch-ad offers and the reward window on the real main scene: what each offer pays on
// closing and for its advertisement, the gift ball, and the rewards the window announces.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/RewardedAdADS.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "progress/MainSceneFixture.h"
#include "store/UIStoreWindow.h"

namespace progress_test {
namespace {

using game::Rard;
using game::UIGetRardWindow;
using game::UIWatchADSWindow;
using game::WatchADS;

// Away 4800 s with offline level 1 (1 gold per 10 s): an offline offer of 480.
constexpr int kAwaySeconds = 4800;

class Rewards : public MainScene {
protected:
    Rewards() {
        options.settings.adNetwork.loadDelaySeconds = 0.5;
        options.settings.adNetwork.showSeconds = 1.0;
        options.settings.adNetwork.headlessUser = ls::AdUserPolicy::Watch;
    }
    // The main scene with 500 gold and the offline offer for 480 up, as after a long absence.
    void startWithOfflineOffer() {
        prefs().setString("timeDate", std::to_string(kDefaultStamp - kAwaySeconds));
        start();
        game().seconds(1.1);
        ASSERT_TRUE(shown("ImgWatchADSWindow/ImgOffLine"));
        ASSERT_EQ(text("ImgWatchADSWindow/ImgOffLine/TxtGoldValue"), "480");
    }
    UIWatchADSWindow& offer() { return window<UIWatchADSWindow>("ImgWatchADSWindow"); }
    UIGetRardWindow& reward() { return window<UIGetRardWindow>("ImgGetRardWindow"); }
    game::UIStoreWindow& store() { return window<game::UIStoreWindow>("ImgStoreWindow"); }
    bool adReady() {
        auto* ads = game::RewardedAdADS::instance.get();
        return ads && ads->rewardedAd && ads->rewardedAd->isLoaded();
    }
    // The panel's watch button, then the simulated viewer watching to the end and the payout a
    // second later.
    void watch(const char* panel) {
        ASSERT_TRUE(game().until([&] { return adReady(); }, 3));
        press(std::string("ImgWatchADSWindow/") + panel + "/BtnWatch");
        ASSERT_TRUE(game().game().adNetwork().screenState().cover.has_value());
        game().seconds(3);
    }
    void close() {
        press("ImgWatchADSWindow/BtnClose");
        game().seconds(0.2);
    }
};

struct OfferCase {
    const char* name;
    // Opens the offer on top of the offline one, or nullptr to keep the offline offer.
    std::function<void(UIWatchADSWindow&)> replace;
    const char* panel;
    bool watched;
    int paid;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class OfferPayout : public Rewards, public testing::WithParamInterface<OfferCase> {};

// Every offer is made over the unclosed offline offer of 480, and every case ends with a close
// as well, even after a payout: an offer pays once, on closing or for the advertisement, never
// both, and never the amount of an offer it replaced.
TEST_P(OfferPayout, PaysOnceAndOnlyWhatTheOfferSays) {
    const OfferCase& c = GetParam();
    startWithOfflineOffer();
    if (c.replace) c.replace(offer());
    ASSERT_TRUE(shown(std::string("ImgWatchADSWindow/") + c.panel));
    if (c.watched) {
        watch(c.panel);
        EXPECT_FALSE(shown("ImgWatchADSWindow")) << "a reward closes the offer at once";
        offer().CloseWindow(0);
        game().frames(2);
    } else {
        close();
    }
    EXPECT_FALSE(shown("ImgWatchADSWindow"));
    EXPECT_EQ(ui().gold(), 500 + c.paid);
    EXPECT_EQ(prefs().getInt("Gold"), 500 + c.paid);
}

void goldOffer(UIWatchADSWindow& w) { w.GetADS(WatchADS::Gold, 0); }
void giftOffer(UIWatchADSWindow& w) { w.GetADS(WatchADS::Gift, 0); }

INSTANTIATE_TEST_SUITE_P(MainScene, OfferPayout,
                         testing::Values(OfferCase{"OfflineClosed", nullptr, "ImgOffLine", false, 480},
                                         OfferCase{"OfflineTripled", nullptr, "ImgOffLine", true, 1440},
                                         OfferCase{"GoldOverOfflineClosed", goldOffer, "ImgGold", false, 0},
                                         OfferCase{"GoldOverOfflineWatched", goldOffer, "ImgGold", true,
                                                   1000},
                                         OfferCase{"GiftOverOfflineClosed", giftOffer, "ImgGift", false, 0},
                                         OfferCase{"GiftOverOfflineWatched", giftOffer, "ImgGift", true, 0}),
                         [](const testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

TEST_F(Rewards, OnlyThePanelOfTheOfferMadeShows) {
    startWithOfflineOffer();
    const std::vector<std::pair<WatchADS, const char*>> offers = {
        {WatchADS::Gold, "ImgGold"}, {WatchADS::Gift, "ImgGift"}, {WatchADS::OffLine, "ImgOffLine"}};
    for (auto [kind, panel] : offers) {
        offer().GetADS(kind, 25);
        for (const char* p : {"ImgGold", "ImgGift", "ImgOffLine"})
            EXPECT_EQ(shown(std::string("ImgWatchADSWindow/") + p), p == panel) << panel << " offered, " << p;
    }
    // The amount only counts for the offline offer.
    EXPECT_EQ(offer().gold, 25);
    EXPECT_EQ(text("ImgWatchADSWindow/ImgOffLine/TxtGoldValue"), "25");
}

// The gift pictures one ball of the store's advertisement list and the advertisement grants
// exactly that ball: owned, selected, out of the list, announced by the reward window.
TEST_F(Rewards, TheGiftGrantsTheBallItPictures) {
    prefs().setInt("Ball2", 1);
    start();
    ASSERT_EQ(store().lockADSBallList, (std::vector<int>{1, 3, 4, 5}));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::vector<int> before = store().lockADSBallList;
        offer().GetADS(WatchADS::Gift, 0);
        ASSERT_GE(offer().ball, 0);
        ASSERT_LT(offer().ball, static_cast<int>(before.size()));
        const int ball = before[static_cast<size_t>(offer().ball)];
        EXPECT_EQ(sprite("ImgWatchADSWindow/ImgGift/ImgBall"), "UI/Ball/" + std::to_string(ball));
        watch("ImgGift");
        EXPECT_EQ(prefs().getInt("Ball" + std::to_string(ball)), 1);
        EXPECT_EQ(prefs().getInt("curBall"), ball);
        std::vector<int> after = before;
        std::erase(after, ball);
        EXPECT_EQ(store().lockADSBallList, after);
        EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgBall"));
        EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgGold"));
        EXPECT_EQ(sprite("ImgGetRardWindow/ImgBackGround/ImgBall/ImgIcon"),
                  "UI/Ball/" + std::to_string(ball));
        EXPECT_EQ(ui().gold(), 500);
        press("ImgGetRardWindow/ImgBackGround/BtnOk");
        game().seconds(0.1);
        EXPECT_FALSE(shown("ImgGetRardWindow"));
    }
    EXPECT_EQ(store().lockADSBallList.size(), 1u);
}

TEST_F(Rewards, AGiftClosedUnwatchedLeavesTheBallInTheList) {
    start();
    offer().GetADS(WatchADS::Gift, 0);
    close();
    EXPECT_EQ(store().lockADSBallList, (std::vector<int>{1, 2, 3, 4, 5}));
    for (int b = 1; b <= 5; ++b) EXPECT_EQ(prefs().getInt("Ball" + std::to_string(b)), 0);
    EXPECT_EQ(ui().gold(), 500);
}

// ---- Reward window ----

TEST_F(Rewards, GoldRewardsShowTheAmountAndPayEachTime) {
    start();
    reward().GetRard(Rard::Gold, 43);
    EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgGold"));
    EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgBall"));
    EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgRole"));
    EXPECT_EQ(text("ImgGetRardWindow/ImgBackGround/ImgGold/TxtGoldValue"), "43");
    EXPECT_EQ(ui().gold(), 543);
    EXPECT_EQ(text("ImgMenuWindow/ImgUp/ImgGold/TxtVlaue"), "543");
    // A second reward while the window is open pays as well.
    reward().GetRard(Rard::Gold, 100);
    EXPECT_EQ(text("ImgGetRardWindow/ImgBackGround/ImgGold/TxtGoldValue"), "100");
    EXPECT_EQ(ui().gold(), 643);
    EXPECT_EQ(prefs().getInt("Gold"), 643);
    press("ImgGetRardWindow/ImgBackGround/BtnOk");
    game().seconds(0.1);
    EXPECT_FALSE(shown("ImgGetRardWindow"));
    EXPECT_EQ(ui().gold(), 643);
}

TEST_F(Rewards, BallAndRoleRewardsShowTheirPanelAndPayNothing) {
    start();
    reward().GetRard(Rard::Ball, 9);
    EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgBall"));
    EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgRole"));
    EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgGold"));
    EXPECT_EQ(sprite("ImgGetRardWindow/ImgBackGround/ImgBall/ImgIcon"), "UI/Ball/9");
    reward().GetRard(Rard::Role, 6);
    EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgBall"));
    EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgRole"));
    EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgGold"));
    EXPECT_EQ(ui().gold(), 500);
}

// The character that level 2 brings is announced as a role reward.
TEST_F(Rewards, TheLevelGrantOfCharacterSixIsAnnounced) {
    prefs().setInt("Lv", 2);
    start();
    EXPECT_FALSE(shown("ImgGetRardWindow"));
    game().seconds(1.1);
    EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgRole"));
    EXPECT_EQ(ui().gold(), 500);
}

}  // namespace
}  // namespace progress_test
