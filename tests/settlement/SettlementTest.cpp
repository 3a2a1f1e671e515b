#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ads/RewardedAdADS.h"
#include "course/TheGround.h"
#include "match/GameController.h"
#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "menu/UISettlementWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/UIController.h"
#include "store/UIEvaluateWinodw.h"
#include "store/UIStoreWindow.h"
#include "support/HeadlessGame.h"

namespace {

using game::Player;
using game::UIController;
using game::UISettlementWindow;
using testing_support::HeadlessGame;
using testing_support::HeadlessOptions;

// Advertisements load in half a second and play for one, and the simulated viewer watches them to
// the end, so a tripling fits into the waits of triple().
HeadlessOptions settlementOptions() {
    HeadlessOptions o;
    o.settings.adNetwork.loadDelaySeconds = 0.5;
    o.settings.adNetwork.showSeconds = 1.0;
    o.settings.adNetwork.headlessUser = ls::AdUserPolicy::Watch;
    return o;
}

// The main scene after its start-up, with the run's figures set as a run would leave them.
class Settlement : public testing::Test {
protected:
    Settlement() : g(settlementOptions()) {
        g.load("0");
        g.frames(2);
    }
    UIController& ui() { return *UIController::instance; }
    UISettlementWindow& window() { return *ui().uiSettlementWindow(); }
    Player& player() { return *Player::instance; }
    std::string figure() {
        ls::Text* t = window().txtGoldValue();
        return t ? t->text() : "<no text>";
    }
    // False for a path that does not exist as well as for a node hidden by itself or by one of its
    // parents.
    bool active(const std::string& pathBelowWindow) {
        ls::Node* n = window().node()->find(pathBelowWindow);
        return n && n->activeInHierarchy();
    }
    // The distance and the multiplier are set before the window opens, so that it opens on the
    // figures of this run. A goal is a goldTimes of 3.
    void endRun(float dirM, int goldTimes = 1) {
        ui().setDirM(dirM);
        player().goldTimes = goldTimes;
        window().OpenWindow();
    }
    // The button must be clickable, so callers first let the 1.5 seconds pass after which it
    // shows.
    void claim() {
        ls::Node* btn = window().btnClaim();
        ASSERT_NE(btn, nullptr);
        ASSERT_TRUE(btn->get<ls::Button>()->click());
    }
    static bool adReady() { return game::RewardedAdADS::instance->rewardedAd->isLoaded(); }
    // Through the triple button while it shows (its first use hides it; the window's operation
    // still answers), and the simulated network, whose viewer watches to the end.
    void triple() {
        // No advertisement is ready at the start, so this waits for one to load before pressing.
        ASSERT_TRUE(g.until(adReady, 5));
        const int before = player().goldTimes;
        ls::Node* button = window().node()->find("ImgBackGround/BtnX3");
        if (button->activeSelf())
            ASSERT_TRUE(button->get<ls::Button>()->click());
        else
            window().WatchADSX3();
        // The reward arrives only once the advertisement has been watched, so the change of
        // goldTimes marks its end. It multiplies what was there: 1 becomes 3, and 3 becomes 9.
        ASSERT_TRUE(g.until([&] { return player().goldTimes != before; }, 4));
        EXPECT_EQ(player().goldTimes, before * 3);
        EXPECT_FALSE(button->activeSelf());
    }
    HeadlessGame g;
};

// The figure shown and the gold paid are separate fields because rounding can make them differ by
// a little.
struct PayoutCase {
    const char* name;
    float dirM;
    int goldTimes;
    int triplings;
    const char* shown;
    int paid;
};

// GoogleTest finds this by its name and argument type and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const PayoutCase& c, std::ostream* os) { *os << c.name; }

class SettlementPayout : public Settlement, public testing::WithParamInterface<PayoutCase> {};

TEST_P(SettlementPayout, ShowsTheRunsGoldAndPaysItTimesEveryTripling) {
    const PayoutCase c = GetParam();
    const int goldBefore = ui().gold();
    endRun(c.dirM, c.goldTimes);
    for (int i = 0; i < c.triplings; ++i) triple();
    // Long enough for the claim button, due after 1.5 seconds, and for the figure to finish
    // counting.
    g.seconds(1.6);
    EXPECT_EQ(figure(), c.shown);
    ASSERT_TRUE(active("ImgBackGround/BtnClaim"));
    claim();
    EXPECT_EQ(ui().gold() - goldBefore, c.paid);
    EXPECT_EQ(g.prefs().getInt("Gold"), goldBefore + c.paid);
    // Pressed again before the reload: paid once.
    claim();
    // The frame gives a second payment the time to take effect before the balance is compared
    // again.
    g.frames(1);
    EXPECT_EQ(ui().gold() - goldBefore, c.paid);
}

// The cases fit 0.75 gold for each unit of dirM: 100 gives 75, one tripling 225, two 675, and a
// goal with a tripling also 75 * 9 = 675. At 134.2 the base is 100.65; the figure triples the
// whole 100 to 300, while the payment cuts 301.95 to 301. A distance of 1 gives 0.75, which is cut
// to 0.
INSTANTIATE_TEST_SUITE_P(Settlement, SettlementPayout,
                         testing::Values(PayoutCase{"Plain", 100.0f, 1, 0, "75", 75},
                                         PayoutCase{"OneTripling", 100.0f, 1, 1, "225", 225},
                                         PayoutCase{"TwoTriplings", 100.0f, 1, 2, "675", 675},
                                         PayoutCase{"GoalPaysInSinglePrecision", 134.2f, 3, 0, "300", 301},
                                         PayoutCase{"GoalAndTripling", 100.0f, 3, 1, "675", 675},
                                         PayoutCase{"ShortRun", 1.0f, 1, 0, "0", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settlement, AGoalCountsTheFigureUpFromTheBaseToThreeTimesItInOneSecond) {
    endRun(400.0f, 3);  // B = 300, increment 12 a frame
    EXPECT_TRUE(active("ImgBackGround/ImgX3"));
    EXPECT_EQ(figure(), "300");
    std::vector<int> seen;
    for (int i = 0; i < 60; ++i) {
        g.frames(1);
        seen.push_back(std::stoi(figure()));
    }
    // Index 0 is the state after one frame, so index 10 is 300 + 11 * 12 = 432. The 600 still to
    // go take 50 frames, and the last ten check that the figure stops at 900.
    EXPECT_EQ(seen[0], 312);
    EXPECT_EQ(seen[10], 432);
    EXPECT_EQ(seen.back(), 900);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

// Without a goal the run's gold counts up from nothing as the window comes in, and stays on it:
// nothing is tripled.
TEST_F(Settlement, WithoutAGoalTheGoldCountsUpToTheRunsGoldAndStaysThere) {
    endRun(400.0f, 1);
    EXPECT_FALSE(active("ImgBackGround/ImgX3"));
    EXPECT_EQ(figure(), "0");
    g.seconds(0.3);
    EXPECT_GT(std::stoi(figure()), 0);
    EXPECT_LT(std::stoi(figure()), 300);
    g.seconds(0.7);
    EXPECT_EQ(figure(), "300");
    g.seconds(1.0);
    EXPECT_EQ(figure(), "300");
    EXPECT_FALSE(active("ImgBackGround/ImgX3"));
}

// The figure follows a tripling up to what the claim will pay, also over a goal's count-up,
// which would otherwise keep writing its own final figure.
TEST_F(Settlement, ATriplingCountsTheFigureUpToTheNewPayout) {
    struct Case {
        int goldTimes;
        int from, to;
        const char* marker;
    };
    // The marker shows the whole multiplier. Without a goal one tripling makes it x3; with a goal
    // it is 3 * 3, so 900 rises to 300 * 9 = 2700.
    for (const Case c : {Case{1, 300, 900, "x3"}, Case{3, 900, 2700, "x9"}}) {
        SCOPED_TRACE(c.goldTimes);
        endRun(400.0f, c.goldTimes);  // B = 300
        g.seconds(1.2);
        EXPECT_EQ(figure(), std::to_string(c.from));
        triple();
        EXPECT_EQ(window().node()->find("ImgBackGround/ImgX3/Txt")->get<ls::Text>()->text(), c.marker);
        std::vector<int> seen;
        for (int i = 0; i < 80; ++i) {
            g.frames(1);
            seen.push_back(std::stoi(figure()));
        }
        // The first frame must already lie strictly between the two figures: the window counts up
        // and neither waits nor jumps to the end.
        EXPECT_GT(seen.front(), c.from);
        EXPECT_LT(seen.front(), c.to);
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
        EXPECT_EQ(seen.back(), c.to);
        window().CloseTheWindow();
        // The first use hid the triple button. It is shown again so that the second case also goes
        // through the button and not through the direct call in triple().
        window().node()->find("ImgBackGround/BtnX3")->setActive(true);
    }
}

TEST_F(Settlement, ShowsTheRunsDistanceAndANewBestOnlyWhenTheRecordRises) {
    struct Case {
        int record;
        float dirM;
        const char* distance;
        bool newBest;
    };
    for (const Case c :
         {Case{500, 300.7f, "300ft", false}, Case{500, 812.9f, "812ft", true},
          Case{500, 500.6f, "500ft", false}, Case{0, 0.5f, "0ft", false}, Case{0, 120.0f, "120ft", true}}) {
        SCOPED_TRACE(c.dirM);
        ui().setRecordDir(c.record);
        endRun(c.dirM);
        ls::Text* distance = window().node()->find("ImgBackGround/TxtDir")->get<ls::Text>();
        // Counted up from nothing as the window comes in.
        EXPECT_EQ(distance->text(), "0ft");
        g.seconds(1.0);
        EXPECT_EQ(distance->text(), c.distance);
        EXPECT_EQ(active("ImgBackGround/ImgNewBest"), c.newBest);
        window().CloseTheWindow();
    }
}

// The claim's coins fly from the window's coin into a gold counter standing where the menu's is,
// which counts from the balance before up to the balance after before the scene reloads.
TEST_F(Settlement, TheClaimFliesTheCoinsIntoTheGoldCounterAsItCountsUp) {
    const int before = ui().gold();
    endRun(400.0f);
    g.seconds(1.6);
    claim();
    ls::Node* counter = window().node()->find("ImgGold");
    ASSERT_TRUE(counter->activeSelf());
    auto shown = [&] { return std::stoi(counter->find("TxtVlaue")->get<ls::Text>()->text()); };
    EXPECT_EQ(shown(), before);
    const ls::Vec2 target = ls::frameOf(*counter->find("ImgIcon")).bounds().center();
    ls::Node* coin = window().goldEf()->child(0);
    EXPECT_GT(glm::length(ls::frameOf(*coin).bounds().center() - target), 100.0f);
    int last = before;
    for (int i = 0; i < 45; ++i) {
        g.frames(1);
        EXPECT_GE(shown(), last);
        last = shown();
    }
    EXPECT_EQ(shown(), before + 300);
    // Every coin has arrived and gone.
    for (auto& c : window().goldEf()->children()) EXPECT_FALSE(c->activeSelf());
    // The counter stands clear of every text of the window.
    const ls::Rect box = ls::frameOf(*counter).bounds();
    std::vector<ls::Text*> texts;
    window().node()->find("ImgBackGround")->getAllInChildren(texts);
    for (ls::Text* t : texts) {
        if (!t->node()->activeInHierarchy()) continue;
        const ls::Rect r = ls::frameOf(*t->node()).bounds();
        const bool apart = r.min.x >= box.max().x || r.max().x <= box.min.x || r.min.y >= box.max().y ||
                           r.max().y <= box.min.y;
        EXPECT_TRUE(apart) << t->text();
    }
}

// A window opened over the settlement takes its place on screen: the settlement, still open and
// counting, is out of sight until that window closes, and then stands where it stood.
TEST_F(Settlement, AWindowOpenedOverItHidesItUntilItCloses) {
    endRun(400.0f);
    g.frames(1);
    const ls::Vec2 at = ls::frameOf(*window().btnClaim()).bounds().center();
    auto onScreen = [&](ls::Node& n) {
        const ls::Vec2 c = ls::frameOf(n).bounds().center();
        return c.x >= 0 && c.x <= 720 && c.y >= 0 && c.y <= 1280;
    };
    auto* offer = ui().uiWatchADSWindow();
    offer->GetADS(game::WatchADS::Gift, 0);
    g.frames(1);
    EXPECT_TRUE(window().node()->activeSelf());
    EXPECT_FALSE(onScreen(*window().btnClaim()));
    EXPECT_TRUE(onScreen(*offer->node()->find("ImgGift/BtnWatch")));
    offer->CloseWindow(0);
    g.frames(2);
    EXPECT_TRUE(onScreen(*window().btnClaim()));
    EXPECT_EQ(ls::frameOf(*window().btnClaim()).bounds().center(), at);
}

TEST_F(Settlement, TheClaimButtonShowsOneAndAHalfSecondsAfterOpening) {
    endRun(100.0f);
    EXPECT_TRUE(window().node()->activeSelf());
    EXPECT_FALSE(active("ImgBackGround/BtnClaim"));
    // 1.46 seconds is just short of the delay, and the 0.06 that follow bring the total to 1.52,
    // just past it.
    g.seconds(1.46);
    EXPECT_FALSE(active("ImgBackGround/BtnClaim"));
    g.seconds(0.06);
    EXPECT_TRUE(active("ImgBackGround/BtnClaim"));
}

struct RecordCase {
    int record;
    float dirM;
    int expected;
};

TEST_F(Settlement, TheRecordBecomesTheWholeDistanceOfALongerRunOnly) {
    for (RecordCase c :
         {RecordCase{500, 300.7f, 500}, RecordCase{500, 812.9f, 812}, RecordCase{0, 0.5f, 0}}) {
        // The record is put back before every run, so the cases do not depend on their order.
        ui().setRecordDir(c.record);
        endRun(c.dirM);
        EXPECT_EQ(ui().recordDir(), c.expected) << c.dirM;
        EXPECT_EQ(g.prefs().getInt("recordDir"), c.expected) << c.dirM;
        window().CloseTheWindow();
    }
}

// The claim reloads scene "0" a second later, raising the level first when the run's experience
// reached the target, and the next scene's run state registers afresh.
TEST_F(Settlement, TheClaimReloadsTheSceneAndRaisesTheLevelOnlyWhenTheTargetWasReached) {
    // The second round goes on in the scene the first one reloaded, so it also checks that a
    // reloaded scene can be played and claimed again.
    for (bool reached : {false, true}) {
        const int lv = ui().lv();
        // Half a point below the target must not raise the level; exactly the target must.
        ui().setExp(reached ? static_cast<float>(ui().maxExp()) : ui().maxExp() - 0.5f);
        // A Ref turns false once its object is destroyed, which lets the test tell the old
        // controllers from those of the new scene.
        const ls::Ref<UIController> before(&ui());
        const ls::Ref<game::GameController> controller = game::GameController::instance;
        endRun(50.0f);
        g.seconds(1.6);
        claim();
        g.seconds(0.96);
        // 0.96 seconds after the claim the old scene must still be there; the reload is due at one
        // second.
        EXPECT_TRUE(before);
        g.seconds(0.1);
        // Waits for both halves of the change: the old controller gone and a new one registered.
        // Until then ui() must not be used, as instance may be empty.
        ASSERT_TRUE(g.until([&] { return !before && UIController::instance; }, 1));
        EXPECT_EQ(g.prefs().getInt("Lv"), reached ? lv + 1 : lv);
        EXPECT_EQ(ui().lv(), reached ? lv + 1 : lv);
        EXPECT_FALSE(controller);
        ASSERT_TRUE(game::GameController::instance);
        EXPECT_TRUE(game::TheGround::instance);
        EXPECT_TRUE(ui().uiMenuWindow()->node()->activeSelf());
        EXPECT_FALSE(window().node()->activeSelf());
    }
}

TEST_F(Settlement, ATriplingThatPaysOutAfterTheClaimChangesNothing) {
    ASSERT_TRUE(g.until(adReady, 2));
    const int goldBefore = ui().gold();
    endRun(100.0f);
    g.seconds(1.6);
    // The advertisement has only just started when the claim follows, with no frame in between.
    // The multiplier is still 1, so 100 * 0.75 = 75 is paid and not 225.
    window().WatchADSX3();
    claim();
    EXPECT_EQ(ui().gold() - goldBefore, 75);
}

// The claim button's side offers, by the game's own random numbers: 15 in 100 the gift ball
// while the store has one left for advertisements, else 30 in 100 the rating prompt.
TEST_F(Settlement, TheGiftOfferComesOnlyWhileTheStoreHasBallsForAdvertisements) {
    game::UIStoreWindow* store = ui().uiStoreWindow();
    ASSERT_EQ(store->lockADSBallList, (std::vector<int>{1, 2, 3, 4, 5}));
    auto* watch = ui().uiWatchADSWindow();
    auto* rating = ui().uiEvaluateWinodw();
    const auto count = [&](int tries) {
        int gifts = 0, ratings = 0;
        for (int i = 0; i < tries; ++i) {
            // Both windows are hidden before each try; one left open by an earlier try would
            // otherwise be counted again.
            watch->node()->setActive(false);
            rating->node()->setActive(false);
            window().OpenbtnClaim();
            gifts += watch->node()->activeSelf();
            ratings += rating->node()->activeSelf();
        }
        return std::pair{gifts, ratings};
    };
    auto [gifts, ratings] = count(400);
    // 15 in 100 of 400 tries is 60 on average with a spread of about 7, so limits of 30 and 90
    // leave more than four times that spread on either side.
    EXPECT_GT(gifts, 30);
    EXPECT_LT(gifts, 90);
    EXPECT_TRUE(watch->node()->find("ImgGift")->activeSelf() || gifts == 0);
    // Only the first three requests of the installation show the prompt.
    EXPECT_EQ(ratings, 3);
    // Requests are counted even when no prompt appears. About 340 tries offer no gift and 30 in
    // 100 of those ask for a rating, so roughly 100 are expected.
    EXPECT_GT(g.prefs().getInt("evaluateNum"), 60);

    // With no ball left to give, the gift must not come up even once in 200 tries.
    store->lockADSBallList.clear();
    std::tie(gifts, ratings) = count(200);
    EXPECT_EQ(gifts, 0);
}

}  // namespace
