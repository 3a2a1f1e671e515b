/*
 * Steps a bare ls::Host in frames of 0.02 s with one ls::TweenSystem hooked into it, and checks
 * where one node stands after an exact number of frames. Frame counts are the tween's length
 * divided by 0.02, so 0.2 s means ten frames, and a test that looks one frame earlier pins down
 * when completion happens. The closing test does the same through the whole headless game, to show
 * that the game steps its own tween service.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Core.h"
#include "platform/tween/TweenSystem.h"
#include "support/HeadlessGame.h"

namespace {

class TweenTest : public testing::Test {
protected:
    // The host calls the system on each frame only after addFrameSystem; without it no tween here
    // would move.
    TweenTest() {
        host.addFrameSystem(&tweens);
        node = host.scene().createNode("Setting");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host.frame(0.02);
    }

    // The host has to be declared before the tween system, which is built from host.time().
    ls::Host host;
    ls::TweenSystem tweens{host.time()};
    ls::Node* node = nullptr;
};

// Signed difference of two angles in (-180, 180].
float turnBetween(float from, float to) {
    // fmod keeps the sign of the difference, so the result can lie anywhere between -360 and 360
    // and needs folding in both directions. From 350 to 10 gives -340, then 20: a short step
    // forward across zero.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

struct EaseCase {
    ls::Ease ease;
    float halfway;  // value after half the time of a move from 0 to 256
};

class TweenEaseTest : public TweenTest, public testing::WithParamInterface<EaseCase> {};

// The settings panel's move: 0.2 s of local y at time scale 1, ten frames of 0.02 s.
TEST_P(TweenEaseTest, MoveFollowsItsCurveAndLandsExactlyOnTheLastFrame) {
    int completions = 0;
    // Ten frames make up the 0.2 s, so the checks fall at frame 5, frame 9 (not there yet) and
    // frame 10 (exactly there, called back once).
    tweens.moveLocalY(*node, 256.0f, 0.2f, {.ease = GetParam().ease, .onComplete = [&] { ++completions; }});
    frames(5);
    EXPECT_NEAR(node->localPosition().y, GetParam().halfway, 3.0f);
    frames(4);
    EXPECT_LT(node->localPosition().y, 256.0f);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(node->localPosition().y, 256.0f);
    EXPECT_EQ(completions, 1);
    // Frames past the end must neither repeat the callback nor leave the tween in the list.
    frames(20);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

// Halfway values are the curve at 0.5 times 256: OutQuad gives 0.75, so 192, and InQuad gives
// 0.25, so 64.
INSTANTIATE_TEST_SUITE_P(Eases, TweenEaseTest,
                         testing::Values(EaseCase{ls::Ease::Linear, 128.0f},
                                         EaseCase{ls::Ease::OutQuad, 192.0f},
                                         EaseCase{ls::Ease::InQuad, 64.0f},
                                         EaseCase{ls::Ease::InOutQuad, 128.0f}));

TEST_F(TweenTest, MovesOnlyItsOwnAxisFromWhereTheNodeIs) {
    node->setLocalPosition({100, 40, 7});
    // One frame is 1/15 of the time, so x goes from 100 to about 45. A tween that started from 0
    // instead would already be negative and fail the second check.
    tweens.moveLocalX(*node, -720.0f, 0.3f, {.ease = ls::Ease::Linear});
    frames(1);
    EXPECT_LT(node->localPosition().x, 100.0f);
    EXPECT_GT(node->localPosition().x, 0.0f);
    frames(20);
    EXPECT_EQ(node->localPosition(), ls::Vec3(-720, 40, 7));
}

TEST_F(TweenTest, CountsGameTimeSoSlowMotionStretchesIt) {
    // At half speed a frame of 0.02 s counts as 0.01 s of game time, so 0.2 s takes 20 frames, not
    // 10.
    host.time().setTimeScale(0.5f);
    bool done = false;
    tweens.moveLocalX(*node, 10.0f, 0.2f, {.onComplete = [&] { done = true; }});
    frames(19);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, TurnTakesEveryWholeTurnAndEndsAtTheTargetAngle) {
    node->setLocalEulerAngles({0, 30, 0});
    int completions = 0;
    tweens.rotateLocalZ(*node, 0.0f, 1260.0f, 3.0f, {.onComplete = [&] { ++completions; }});
    // The angle read back wraps at a full turn, so the whole travel is summed from frame to frame.
    // Steps average 8.4 degrees, far below the 180 where turnBetween could mistake the direction.
    float turned = 0;
    float last = node->localEulerAngles().z;
    for (int i = 0; i < 160; ++i) {
        frames(1);
        const float now = node->localEulerAngles().z;
        const float step = turnBetween(last, now);
        EXPECT_GE(step, 0.0f) << "frame " << i;
        turned += step;
        last = now;
    }
    // 1260 degrees are three and a half turns, which leaves the node at 180; the y angle of 30 set
    // at the start has to survive.
    EXPECT_NEAR(turned, 1260.0f, 0.05f);
    EXPECT_NEAR(node->localEulerAngles().z, 180.0f, 1e-3f);
    EXPECT_NEAR(node->localEulerAngles().y, 30.0f, 1e-3f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SecondSpinStartsWhereTheFirstStopped) {
    // 1740 degrees over 150 frames end at 300 once whole turns are taken off.
    tweens.rotateLocalZ(*node, 0.0f, 4 * 360.0f + 300.0f, 3.0f);
    frames(150);
    const float stopped = node->localEulerAngles().z;
    EXPECT_NEAR(stopped, 300.0f, 1e-3f);
    const ls::TweenId second = tweens.rotateLocalZ(*node, stopped, 5 * 360.0f + 20.0f, 3.0f);
    frames(1);
    // After one frame the value must be just past 300: the tween counts on from the given start
    // and does not jump.
    EXPECT_GT(tweens.value(second), stopped);
    EXPECT_LT(tweens.value(second), stopped + 30.0f);
    frames(149);
    EXPECT_NEAR(node->localEulerAngles().z, 20.0f, 1e-3f);
}

TEST_F(TweenTest, DestroyedNodeDropsItsTweenWithoutCallingBack) {
    bool called = false;
    tweens.moveLocalX(*node, 50.0f, 0.2f, {.onComplete = [&] { called = true; }});
    frames(3);
    // Three of ten frames have run, so the tween is still live; the node pointer must not be used
    // after this.
    node->destroy();
    frames(20);
    EXPECT_FALSE(called);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, KeepsRunningWhileTheNodeIsInactive) {
    bool called = false;
    // The 1 s turn is 50 frames, 10 active and 40 inactive; 765 degrees are two turns and 45.
    tweens.rotateLocalZ(*node, 0.0f, 720.0f + 45.0f, 1.0f, {.onComplete = [&] { called = true; }});
    frames(10);
    node->setActive(false);
    frames(40);
    EXPECT_TRUE(called);
    EXPECT_NEAR(node->localEulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndNeverCallsBack) {
    bool called = false;
    tweens.moveLocalX(*node, 100.0f, 0.2f, {.ease = ls::Ease::Linear, .onComplete = [&] { called = true; }});
    frames(5);
    tweens.kill(*node);
    const float where = node->localPosition().x;
    frames(20);
    EXPECT_FALSE(called);
    EXPECT_EQ(node->localPosition().x, where);
    EXPECT_FALSE(tweens.isTweening(*node));
}

TEST_F(TweenTest, NewTweenOfTheSamePropertyReplacesTheRunningOne) {
    std::vector<int> done;
    tweens.moveLocalY(*node, 256.0f, 0.2f, {.onComplete = [&] { done.push_back(1); }});
    tweens.moveLocalX(*node, 30.0f, 0.2f, {.onComplete = [&] { done.push_back(2); }});
    frames(3);
    tweens.moveLocalY(*node, 0.0f, 0.2f, {.onComplete = [&] { done.push_back(3); }});
    frames(20);
    // The first y move was replaced at frame 3, so its callback is missing. The x move is
    // untouched and ends at frame 10, ahead of the new y move at frame 13.
    EXPECT_EQ(done, (std::vector<int>{2, 3}));
    EXPECT_EQ(node->localPosition().x, 30.0f);
    EXPECT_EQ(node->localPosition().y, 0.0f);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
    ls::Ref<ls::Node> panel(node);
    int back = 0;
    // The callback holds its own copy of the Ref and tests it before use, since the node could be
    // gone when the move ends.
    tweens.moveLocalX(*node, 100.0f, 0.2f, {.onComplete = [&, panel] {
        if (panel) tweens.moveLocalX(*panel, 0.0f, 0.2f, {.onComplete = [&] { ++back; }});
    }});
    // The move back starts inside frame 10 but does not advance in it, so x still reads 100 and
    // the end comes exactly ten frames later.
    frames(10);
    EXPECT_EQ(node->localPosition().x, 100.0f);
    frames(9);
    EXPECT_EQ(back, 0);
    frames(1);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(node->localPosition().x, 0.0f);
}

TEST_F(TweenTest, ZeroLengthTweenLandsAtTheNextFrame) {
    int completions = 0;
    tweens.moveLocalY(*node, 5.0f, 0.0f, {.onComplete = [&] { ++completions; }});
    // Even with no duration the call itself leaves the node alone; the change waits for a frame.
    EXPECT_EQ(node->localPosition().y, 0.0f);
    frames(2);
    EXPECT_EQ(node->localPosition().y, 5.0f);
    EXPECT_EQ(completions, 1);
}

TEST(TweenGameTest, GameAdvancesItsTweenService) {
    testing_support::HeadlessGame game;
    // No system is added here, so the node can only move if the game registered and steps the
    // service itself.
    auto* tweens = game.host().services().get<ls::TweenSystem>();
    ASSERT_NE(tweens, nullptr);
    ls::Node* node = game.scene().createNode("Grid");
    tweens->moveLocalX(*node, -1440.0f, 0.3f);
    game.frames(15);
    EXPECT_EQ(node->localPosition().x, -1440.0f);
}

}  // namespace
