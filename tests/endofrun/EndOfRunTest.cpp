/*
 * Plays the main scene headless to the end of a run and checks what follows: whether the ball is
 * frozen, when the settlement opens, and how the saved adsNum and adsTime pace the interstitials.
 * The fixture loads the scene and makes the run live; a test then ends it through Player or
 * GameController, lets simulated time pass and reads the singletons, the screen cover and the
 * prefs. Reloading the scene gives a new live run while the saved counters carry on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/GameController.h"
#include "match/Player.h"
#include "menu/UISettlementWindow.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/physics/Rigidbody.h"
#include "progress/UIController.h"
#include "support/HeadlessGame.h"

namespace {

using game::GameController;
using game::GameMode;
using game::Player;
using game::UIController;
using testing_support::HeadlessGame;
using testing_support::HeadlessOptions;

// The waits of the pacing test rest on these times: 0.6 s is enough for a load, and an
// interstitial opened after 2 s still covers the screen at 2.02 s.
HeadlessOptions endOptions() {
    HeadlessOptions o;
    o.settings.adNetwork.loadDelaySeconds = 0.5;
    o.settings.adNetwork.showSeconds = 1.0;
    return o;
}

// The main scene after its start-up, with the run live and the ball where it is.
class EndOfRun : public testing::Test {
protected:
    EndOfRun() : g(endOptions()) { start(); }
    // Also called in mid-test to begin another run. The two frames let the loaded scene start up
    // before GameStart is called on its controller.
    void start() {
        g.load("0");
        g.frames(2);
        GameController::instance->GameStart();
    }
    bool settlementShown() {
        return UIController::instance && UIController::instance->uiSettlementWindow()->node()->activeSelf();
    }
    bool interstitialShown() {
        auto cover = g.game().adNetwork().screenState().cover;
        return cover && cover->kind == ls::AdKind::Interstitial;
    }
    HeadlessGame g;
};

TEST_F(EndOfRun, TheSettlementOpensTwoSecondsOfGameTimeAfterTheFirstAcceptedEnd) {
    // Refused while the run is not live yet.
    GameController::instance->isGameOver = true;
    Player::instance->GameOver();
    EXPECT_FALSE(GameController::instance->ieGameOver);
    GameController::instance->isGameOver = false;

    // The slow motion stretches the wait: 2 s of game time at half speed.
    g.host().time().setTimeScale(0.5f);
    Player::instance->Over();
    ASSERT_TRUE(GameController::instance->ieGameOver);
    const ls::SequenceHandle first = GameController::instance->ieGameOver;
    // The stop test repeats the end at every step while the ball stays still.
    for (int i = 0; i < 198; ++i) {
        Player::instance->Over();
        g.frames(1);
    }
    // An end that restarted the sequence would change this handle and put the settlement off for
    // as long as the ball lay still.
    EXPECT_EQ(GameController::instance->ieGameOver, first);
    // The wait is 4 s of unscaled time here; 198 frames stop just short of it and four more pass
    // it.
    EXPECT_FALSE(settlementShown());
    g.frames(4);
    EXPECT_TRUE(settlementShown());
}

TEST_F(EndOfRun, ABallAtRestEndsTheRunFrozenWhereItIs) {
    Player::instance->colliderObject = nullptr;
    Player::instance->Over();
    EXPECT_TRUE(Player::instance->my_Rigibody->isKinematic());
    g.seconds(2.1);
    EXPECT_TRUE(settlementShown());
}

TEST_F(EndOfRun, ABallAtRestOnAPenaltyPitchIsNotFrozenAndWaitsForTheShot) {
    ls::Node* pitch = g.scene().createNode("Pitch");
    pitch->setTag("Pitches");
    g.scene().createNode("GoalPoint", pitch);
    Player::instance->colliderObject = pitch;
    Player::instance->Over();
    EXPECT_EQ(GameController::instance->gameMode, GameMode::Penaltykick);
    EXPECT_FALSE(Player::instance->my_Rigibody->isKinematic());
    // Only the shot ends a penalty kick.
    g.seconds(10);
    EXPECT_FALSE(GameController::instance->ieGameOver);
    EXPECT_FALSE(Player::instance->my_Rigibody->isKinematic()) << "never frozen";
}

TEST_F(EndOfRun, APenaltyKickEndsWithoutFreezingTheBall) {
    GameController::instance->gameMode = GameMode::Penaltykick;
    Player::instance->GameOver();
    EXPECT_FALSE(Player::instance->my_Rigibody->isKinematic());
    g.seconds(2.1);
    EXPECT_TRUE(settlementShown());
}

struct PacingCase {
    int adsNum, adsTime;
    bool slot;
    int adsNumAfter, adsTimeAfter;
};

TEST_F(EndOfRun, InterstitialSlotsMoveTheCountersWhetherOrNotAnAdvertisementIsReady) {
    // A slot needs adsTime 5 while adsNum is below 2, and 3 from there on: 0 and 4 give none and
    // move adsTime to 5, while 2 and 3 give one, with adsNum 3 and adsTime back at 0.
    for (PacingCase c :
         {PacingCase{0, 5, true, 1, 0}, PacingCase{2, 3, true, 3, 0}, PacingCase{0, 4, false, 0, 5},
          PacingCase{1, 5, true, 2, 0}, PacingCase{2, 2, false, 2, 3}, PacingCase{5, 9, true, 6, 0}}) {
        SCOPED_TRACE(testing::Message() << "adsNum " << c.adsNum << ", adsTime " << c.adsTime);
        g.prefs().setInt("adsNum", c.adsNum);
        g.prefs().setInt("adsTime", c.adsTime);
        ASSERT_TRUE(g.until([&] { return !g.game().adNetwork().screenState().cover; }, 10));
        g.seconds(0.6);  // the next interstitial has loaded
        GameController::instance->GameOver();
        g.seconds(2.02);
        EXPECT_TRUE(settlementShown());
        EXPECT_EQ(interstitialShown(), c.slot);
        EXPECT_EQ(g.prefs().getInt("adsNum"), c.adsNumAfter);
        EXPECT_EQ(g.prefs().getInt("adsTime"), c.adsTimeAfter);
        start();
    }
}

TEST_F(EndOfRun, TheSlotsFallOnTheSixthTwelfthSixteenthAndTwentiethEndedRun) {
    std::vector<int> slots;
    for (int run = 1; run <= 20; ++run) {
        const int before = g.prefs().getInt("adsNum");
        GameController::instance->GameOver();
        g.seconds(2.02);
        ASSERT_TRUE(settlementShown());
        if (g.prefs().getInt("adsNum") > before) slots.push_back(run);
        start();
    }
    // From counters at 0, five ends raise adsTime to 5 and the sixth takes the slot; the same
    // again gives 12. With adsNum at 2, three ends are enough, hence 16 and 20.
    EXPECT_EQ(slots, (std::vector<int>{6, 12, 16, 20}));
}

}  // namespace
