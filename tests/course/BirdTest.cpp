#include <cstring>
#include <vector>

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

// Every value of a node, its place in the world and what its renderer shows, depth first.
void readTree(const ls::Node& n, std::vector<float>& out) {
    const ls::Vec3 lp = n.localPosition(), sc = n.localScale(), p = n.position(), s = n.lossyScale();
    const ls::Quat lr = n.localRotation(), r = n.rotation();
    out.insert(out.end(), {lp.x, lp.y, lp.z, lr.w, lr.x, lr.y, lr.z, sc.x, sc.y, sc.z});
    out.insert(out.end(), {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z});
    out.push_back(n.activeSelf() ? 1.0f : 0.0f);
    for (auto& c : n.children()) readTree(*c, out);
}

// Headless, nothing reads the flapping wings, so their poses are only owed; a host that reads
// every node after every frame, as the window's drawing does, must play the same flight and
// end with every node where it is, to the bit.
TEST(BirdWings, AFlightReadEveryFrameEndsAsOneNobodyWatches) {
    auto fly = [](bool readEveryFrame) {
        testing_support::HeadlessGame g;
        g.load("0");
        g.frames(2);
        game::Player& player = *game::Player::instance;
        player.arrow->setEulerAngles(ls::Vec3(0, 20, 0));
        player.Kick();
        // A flock just ahead, flapping within the first second.
        EXPECT_NE(game::Brid::CreateBrid(g.host(), player.node()->position() + ls::Vec3(0, 10, 80)), nullptr);
        std::vector<float> ignored;
        for (int i = 0; i < 300; ++i) {
            g.frames(1);
            if (readEveryFrame) {
                for (auto& r : g.scene().roots()) readTree(*r, ignored);
            } else if (i % 37 == 0) {
                // Now and then something looks at one wing tip only.
                for (auto& r : g.scene().roots())
                    if (ls::Node* tip = r->find("Birds/Bird3/WingL/Feathers")) tip->position();
            }
        }
        std::vector<float> seen;
        for (auto& r : g.scene().roots()) readTree(*r, seen);
        return seen;
    };
    const std::vector<float> everyFrame = fly(true), late = fly(false);
    ASSERT_EQ(everyFrame.size(), late.size());
    size_t differ = 0;
    for (size_t i = 0; i < late.size(); ++i)
        if (std::memcmp(&everyFrame[i], &late[i], sizeof(float)) != 0) ++differ;
    EXPECT_EQ(differ, 0u) << "of " << late.size() << " values";
}

}  // namespace
}  // namespace course_tests
