#include "course/Brid.h"
#include "match/RunFixture.h"
#include "platform/anim/Animator.h"

namespace course_tests {
namespace {

class Birds : public match_tests::RunFixture {
protected:
    std::vector<ls::Node*> flocks() {
        std::vector<ls::Node*> out;
        for (auto& r : g.scene().roots())
            if (r->get<game::Brid>()) out.push_back(r.get());
        return out;
    }
};

TEST_F(Birds, FirstFlockAtTheFirstStepAfterTheKick) {
    g.frames(20);
    EXPECT_TRUE(flocks().empty());
    aim(90);
    const float z = ball().position().z;
    player().Kick();
    g.frames(1);
    std::vector<ls::Node*> f = flocks();
    ASSERT_EQ(f.size(), 1u);
    const ls::Vec3 p = f[0]->position();
    EXPECT_GE(p.x, -40.0f);
    EXPECT_LE(p.x, 40.0f);
    EXPECT_EQ(p.x, std::floor(p.x));
    EXPECT_EQ(p.y, 25.0f);
    // Created at the step, then flown for the rest of that frame.
    EXPECT_NEAR(p.z, z + 400.0f, 20 * 0.02f + 1e-3f);
    // The interval starts again from the ball's depth at that step.
    EXPECT_NEAR(player().posZ, player().lastPosZ, 1e-4f);
}

TEST_F(Birds, FlocksFlyAtTwentyWakeWithinASecondAndVanishBehindTheBall) {
    const float ballZ = ball().position().z;
    game::Brid* brid = game::Brid::CreateBrid(g.host(), ls::Vec3(0, 25, ballZ - 150));
    ASSERT_NE(brid, nullptr);
    ls::Ref<ls::Node> flock = brid->node();
    std::vector<ls::Animator*> wings;
    flock->child(0)->getAllInChildren(wings, true);
    ASSERT_FALSE(wings.empty());
    for (auto* w : wings) EXPECT_FALSE(w->enabled());

    const float startZ = flock->position().z;
    advanceGame(1.0);
    ASSERT_TRUE(flock);
    EXPECT_NEAR(startZ - flock->position().z, 20.0f, 0.5f);
    for (auto* w : wings) EXPECT_TRUE(w->enabled());

    // 50 units behind the ball when the check was made; gone once past 200.
    advanceGame(1.4);
    EXPECT_TRUE(flock);
    advanceGame(1.2);
    EXPECT_FALSE(flock);
}

TEST_F(Birds, AHitBirdCountsOnce) {
    kickAndGoLive();
    game::Brid* brid = game::Brid::CreateBrid(g.host(), ls::Vec3(0, 25, ball().position().z + 100));
    ASSERT_NE(brid, nullptr);
    ls::Node* holder = brid->node()->child(0);
    const int birds = holder->childCount();
    const int before = progress().birdNum();
    // Just behind the first bird, wherever the flock's shape puts it.
    place(holder->child(0)->position() - ls::Vec3(0, 0, 0.5f), ls::Vec3(0, 0, 5));
    g.frames(10);
    EXPECT_EQ(progress().birdNum(), before + 1);
    EXPECT_EQ(played("hitBird"), 1);
    EXPECT_EQ(holder->childCount(), birds - 1);
    EXPECT_NE(g.scene().find("Feathers"), nullptr);
}

}  // namespace
}  // namespace course_tests
