#include "match/RunFixture.h"
#include "menu/UISettlementWindow.h"

namespace match_tests {
namespace {

class Flight : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        kickAndGoLive();
        gravity = 9.81f + 2.0f / body().mass;
    }
    float gravity = 0;
};

TEST_F(Flight, DistanceAndExperienceCountFourFeetPerUnitBothWays) {
    const float z0 = player().lastZ;
    const float dir0 = progress().dirM(), exp0 = progress().exp();
    g.frames(30);
    const float forward = player().lastZ - z0;
    EXPECT_GT(forward, 10.0f);
    EXPECT_NEAR(progress().dirM() - dir0, forward * 4, 1e-2f);
    EXPECT_NEAR(progress().exp() - exp0, forward * 4, 1e-2f);

    // Backward travel subtracts.
    const ls::Vec3 p = ball().position();
    place(ls::Vec3(p.x, 10, p.z), ls::Vec3(0, 0, -10));
    const float before = progress().dirM();
    const float zBefore = player().lastZ;
    g.frames(10);
    EXPECT_LT(player().lastZ, zBefore);
    EXPECT_NEAR(progress().dirM() - before, (player().lastZ - zBefore) * 4, 1e-2f);
}

// Each case puts the ball in free flight and looks at one physics step.
TEST_F(Flight, SoftLimitsAndExtraWeightOverOneStep) {
    struct Case {
        const char* what;
        ls::Vec3 at, v, expected;
    };
    const float dt = 0.02f;
    const float fall = gravity * dt;
    const Case cases[] = {
        {"free flight", {0, 20, 500}, {3, 5, 20}, {3, 5 - fall, 20}},
        {"climbing above 30", {0, 31, 500}, {0, 10, 20}, {0, 9 - fall, 20}},
        {"falling above 30", {0, 31, 500}, {0, -10, 20}, {0, -10 - fall, 20}},
        {"right of 40 going right", {41, 20, 500}, {10, 0, 20}, {9.3f, -fall, 20}},
        {"right of 40 coming back", {41, 20, 500}, {-10, 0, 20}, {-10, -fall, 20}},
        {"left of -40 going left", {-41, 20, 500}, {-10, 0, 20}, {-9.3f, -fall, 20}},
        {"going backwards", {0, 20, 500}, {0, 0, -10}, {0, -fall, -9}},
    };
    // The scene's air damping takes its share of the whole velocity after the step's rules.
    const float damping = std::pow(1.0f - body().linearDamping, dt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.at, c.v);
        g.frames(1);
        const ls::Vec3 v = body().velocity();
        EXPECT_NEAR(v.x, c.expected.x * damping, 2e-3f);
        EXPECT_NEAR(v.y, c.expected.y * damping, 2e-3f);
        EXPECT_NEAR(v.z, c.expected.z * damping, 2e-3f);
    }
}

TEST_F(Flight, SpinFollowsTheVelocity) {
    place(ls::Vec3(0, 20, 500), ls::Vec3(2, 6, 15));
    g.frames(1);
    const ls::Vec3 w = body().angularVelocity();
    // Set before the step from the velocity then; only the angular damping acts on it in flight.
    EXPECT_NEAR(w.x, 15, 0.05f);
    EXPECT_NEAR(w.y, 6, 0.05f);
    EXPECT_NEAR(w.z, 2, 0.05f);
}

TEST_F(Flight, TapBoostsBouncinessForOneSecondAfterTheFirstRelease) {
    // The finger that started the run has not been lifted yet: taps do nothing.
    g.tap(360, 500);
    g.frames(2);
    EXPECT_EQ(bounciness(), 0.1f);
    EXPECT_TRUE(player().canChange);

    player().TouchUp();
    menu().setBounceLv(3);
    const double tappedAt = time().time();
    g.tap(360, 500);
    g.frames(1);
    EXPECT_FLOAT_EQ(bounciness(), 0.32772f);
    EXPECT_FALSE(player().canChange);
    // A tap meanwhile is ignored and does not stretch the second.
    advanceGame(0.5);
    g.tap(360, 500);
    while (time().time() - tappedAt < 0.97) g.frames(1);
    EXPECT_FLOAT_EQ(bounciness(), 0.32772f);
    while (time().time() - tappedAt < 1.05) g.frames(1);
    EXPECT_EQ(bounciness(), 0.1f);
    EXPECT_TRUE(player().canChange);
}

TEST_F(Flight, StopTestEndsTheRunAfterOneSecondStillAndRestartsOnATwitch) {
    // Open ground in front of the kicker.
    const ls::Vec3 rest(0, 0.3f, 30);
    place(rest, ls::Vec3(0));
    // Nearly still for 0.9 s, then a twitch.
    g.frames(45);
    EXPECT_NEAR(player().overTime, 0.9f, 0.05f);
    EXPECT_FALSE(controller().ieGameOver);
    body().setVelocity(ls::Vec3(0, 0, 3));
    g.frames(1);
    EXPECT_EQ(player().overTime, 0.0f);
    place(rest, ls::Vec3(0));
    int steps = 0;
    while (!controller().ieGameOver && steps < 200) {
        g.frames(1);
        ++steps;
    }
    EXPECT_GE(steps, 49);
    EXPECT_LE(steps, 52);
    EXPECT_TRUE(body().isKinematic());
    // The frozen ball keeps its place; the end sequence runs once.
    const ls::Vec3 frozen = ball().position();
    g.seconds(3);
    EXPECT_EQ(ball().position(), frozen);
    EXPECT_FALSE(g.host().scheduler().running(controller().ieGameOver));
}

// However a ball gets out of the world, off its side or through the ground, the run ends as if
// it had come to rest where it left: held there, paid for the depth it had reached, settled.
TEST_F(Flight, ABallOutOfTheWorldEndsTheRunWhereItLeft) {
    struct Case {
        const char* what;
        ls::Vec3 from, at, v;  // one step at `from`, then on at `at` with the velocity `v`
    };
    const Case cases[] = {
        {"far past the side of the ground", {5000, 4, 200}, {5000, 4, 200}, {0, 0, 30}},
        {"through the ground", {10, 0.5f, 200}, {10, -1, 200}, {0, -20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        kickAndGoLive();
        const float z0 = player().lastZ, dir0 = progress().dirM();
        place(c.from, ls::Vec3(0));
        g.frames(1);
        place(c.at, c.v);
        int steps = 0;
        while (!body().isKinematic() && steps < 500) {
            g.frames(1);
            ++steps;
        }
        ASSERT_TRUE(body().isKinematic()) << "the ball was never stopped";
        const ls::Vec3 held = ball().position();
        EXPECT_EQ(held, player().lastInWorld);
        EXPECT_GE(held.y, 0.0f);
        EXPECT_NEAR(held.x, c.from.x, 0.5f);
        EXPECT_GE(held.z, c.from.z);
        g.seconds(3.1);
        EXPECT_TRUE(controller().ieGameOver);
        EXPECT_TRUE(progress().uiSettlementWindow()->node()->activeSelf());
        EXPECT_EQ(ball().position(), held);
        EXPECT_NEAR(progress().dirM() - dir0, (held.z - z0) * 4, 0.05f);
    }
}

TEST_F(Flight, ContactsPlayDownOnlyOnceLive) {
    // The ball landed at least once on the way here.
    g.seconds(4);
    EXPECT_GT(played("down"), 0);

    load();
    aim(90);
    ls::Vec3 p = ball().position();
    player().Kick();
    // Drop the ball from low height during the first 1.9 s: it lands before the run is live.
    advanceGame(1.0);
    place(ls::Vec3(p.x, 1.0f, p.z + 30), ls::Vec3(0, -5, 0));
    advanceGame(0.5);
    EXPECT_TRUE(controller().isGameOver);
    EXPECT_EQ(played("down"), 0);
}

TEST_F(Flight, WaterCutsSpeedAndBobsTheBall) {
    ls::Node* water = findTagged("Water");
    ASSERT_NE(water, nullptr);
    player().fire->setActive(true);
    const ls::Vec3 w = water->position();
    // Just clear of the grass, so the ground's friction takes nothing from what the water leaves.
    place(ls::Vec3(w.x, 0.6f, w.z), ls::Vec3(2, -1, 10));
    g.frames(1);
    ASSERT_EQ(played("water"), 1);
    const ls::Vec3 v = body().velocity();
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, 1.0f, 0.1f);
    EXPECT_NEAR(v.x, 0.2f, 0.05f);
    EXPECT_FALSE(player().fire->activeSelf());
    EXPECT_TRUE(player().my_Animator->enabled());
    EXPECT_NE(g.scene().find("Splash"), nullptr);

    // Leaving the water stops the bob and recentres the model.
    g.frames(20);
    place(ls::Vec3(w.x, 0.3f, w.z + 200), ls::Vec3(0));
    g.frames(2);
    EXPECT_FALSE(player().my_Animator->enabled());
    EXPECT_EQ(ball().child(0)->localPosition(), ls::Vec3(0));
}

TEST_F(Flight, TreeContactTurnsAndBendsTheTree) {
    // A tree inside the side lines, where nothing holds the ball back.
    ls::Node* tree = nullptr;
    for (ls::Node* t : allTagged("Tree"))
        if (std::fabs(t->position().x) < 38) tree = t;
    ASSERT_NE(tree, nullptr);
    const ls::Vec3 t = tree->position();
    place(ls::Vec3(t.x - 3, 1.0f, t.z - 3), ls::Vec3(10, 0, 10));
    g.frames(30);
    auto* bend = tree->get<ls::Animator>();
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(bend->currentClip(), "Hit");
    // Turned to face away from the ball as it was at the contact: along +x +z.
    const ls::Vec3 f = tree->forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_GT(f.x, 0.5f);
    EXPECT_GT(f.z, 0.5f);
}

}  // namespace
}  // namespace match_tests
