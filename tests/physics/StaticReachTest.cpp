// Static colliders that no Rigidbody can reach stay out of Bullet's world until one comes near.
// Whatever stays out, the reports must be the ones a world holding every static gives, on the
// same steps, and the bodies must move the same. The test reads the Bullet objects behind the
// bodies, so it includes the module's private header.

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsDetail.h"

namespace physics_test {
namespace {

using ls::Vec3;

// One world of its own, so that a case can be played twice side by side.
struct Rig final : PhysicsFixture {
    void TestBody() override {}
    // Every report of every logged node, in the order delivered: "Self>kind:Other@step".
    std::vector<std::string> reports;
    ls::Node* logged(ls::Node* n) {
        log(n)->sink = &reports;
        return n;
    }
    ls::Node* wall(const std::string& name, const Vec3& at, const Vec3& size = Vec3(1, 2, 1)) {
        ls::Node* n = node(name, at);
        addBox(n, size);
        return logged(n);
    }
    std::vector<ls::Node*> moving;
    ls::Rigidbody* body(ls::Rigidbody* b) {
        moving.push_back(b->node());
        logged(b->node());
        return b;
    }
    size_t heldOut() {
        return world.impl().heldStill.size() + static_cast<size_t>(world.impl().heldMoving.m_leaves);
    }
};

struct ReachCase {
    const char* name;
    // Builds the world, then is called before each step with the step's number.
    std::function<std::function<void(int)>(Rig&)> build;
    int steps;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

const ReachCase kCases[] = {
    {"BallRollsDownARowOfWalls",
     [](Rig& r) {
         r.ground();
         ls::Rigidbody* b = r.body(r.ball("Ball", Vec3(0, 0.5f, 0)));
         b->setVelocity(Vec3(0.4f, 0, 9));
         for (int i = 0; i < 12; ++i)
             r.wall("W" + std::to_string(i), Vec3(i % 2 ? 1.5f : -1.5f, 1, 6.0f + 5.0f * float(i)));
         r.wall("End", Vec3(0.5f, 1, 70), Vec3(6, 2, 1));
         return std::function<void(int)>([](int) {});
     },
     300},
    {"BallGrazesAWall",
     [](Rig& r) {
         ls::Rigidbody* b = r.body(r.ball("Ball", Vec3(0, 0, 0), 0.5f, 0.0f, false));
         b->setVelocity(Vec3(0, 0, 8));
         r.wall("Side", Vec3(0.92f, 0, 20), Vec3(1, 1, 4));
         return std::function<void(int)>([](int) {});
     },
     120},
    {"FastBallMeetsAWallWithinOneStep",
     [](Rig& r) {
         ls::Rigidbody* b = r.body(r.ball("Ball", Vec3(0, 3, -40), 0.2f, 0.5f, false));
         b->continuousCollision = true;
         b->setVelocity(Vec3(0, 0, 150));
         r.wall("Thin", Vec3(0, 3, 0), Vec3(4, 4, 0.1f));
         r.wall("Behind", Vec3(0, 3, -80), Vec3(4, 4, 0.1f));
         return std::function<void(int)>([](int) {});
     },
     80},
    {"WallsMovedAndMadeWhileFarAndNear",
     [](Rig& r) {
         r.ground();
         ls::Rigidbody* b = r.body(r.ball("Ball", Vec3(0, 0.5f, 0)));
         ls::Node* far = r.wall("Far", Vec3(0, 1, 200));
         return std::function<void(int)>([&r, b, far](int step) {
             if (step == 5) b->setVelocity(Vec3(0, 0, 6));
             // Moved while out of Bullet, into the ball's way.
             if (step == 20) far->setPosition(Vec3(0.2f, 1, 9));
             // Made right in front of the ball, and scaled while it comes.
             if (step == 70) r.wall("New", b->node()->position() + Vec3(0, 0.5f, -3));
             if (step == 72) b->setVelocity(Vec3(0, 0, -5));
             if (step == 80) r.scene().find("New")->setLocalScale(Vec3(2, 1, 1));
             // Switched off and on while far.
             if (step == 120) far->setActive(false);
             if (step == 125) far->setActive(true);
         });
     },
     200},
    {"WallSweepsToAndFroAcrossTheBallsWay",
     [](Rig& r) {
         r.ground();
         r.body(r.ball("Ball", Vec3(0, 0.5f, 0)));
         ls::Node* sweeper = r.wall("Sweeper", Vec3(-40, 1, 0), Vec3(2, 2, 0.5f));
         // Moved at every step, far and near: held out, brought in to push the ball along,
         // held out again.
         return std::function<void(int)>(
             [sweeper](int step) { sweeper->translate(Vec3((step / 100) % 2 ? -0.7f : 0.7f, 0, 0)); });
     },
     260},
    {"KinematicPaddleSweepsWallsAndABall",
     [](Rig& r) {
         ls::Node* k = r.node("Paddle", Vec3(-30, 0.5f, 0));
         r.addBody(k, 1.0f, false)->setKinematic(true);
         r.addBox(k, Vec3(1, 1, 1));
         r.logged(k);
         r.body(r.ball("Ball", Vec3(0, 0.5f, 0), 0.5f, 0.0f, false));
         for (int i = 0; i < 5; ++i)
             r.wall("W" + std::to_string(i), Vec3(-20.0f + 12.0f * float(i), 0.5f, 1.2f));
         return std::function<void(int)>([k](int) { k->translate(Vec3(0.5f, 0, 0)); });
     },
     140},
};

class StaticReachTest : public ::testing::TestWithParam<ReachCase> {};

// The case twice: with the world's static reach and with every static in Bullet at once.
TEST_P(StaticReachTest, ReportsAndMotionAreThoseOfAWorldHoldingEveryStatic) {
    Rig gated, whole;
    whole.world.impl().staticReach = std::numeric_limits<float>::infinity();
    auto stepGated = GetParam().build(gated);
    auto stepWhole = GetParam().build(whole);
    bool anyHeldOut = false;
    for (int step = 0; step < GetParam().steps; ++step) {
        stepGated(step);
        stepWhole(step);
        gated.steps(1);
        whole.steps(1);
        anyHeldOut = anyHeldOut || gated.heldOut() > 0;
        ASSERT_EQ(whole.heldOut(), 0u);
        ASSERT_EQ(gated.world.bodyCount(), whole.world.bodyCount()) << "step " << step;
        for (size_t i = 0; i < gated.moving.size(); ++i) {
            ASSERT_EQ(gated.moving[i]->position(), whole.moving[i]->position())
                << gated.moving[i]->name() << " after step " << step;
            ASSERT_EQ(gated.moving[i]->rotation(), whole.moving[i]->rotation())
                << gated.moving[i]->name() << " after step " << step;
        }
    }
    EXPECT_TRUE(anyHeldOut) << "the case never held a static out";
    EXPECT_FALSE(gated.reports.empty());
    EXPECT_EQ(gated.reports, whole.reports);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticReachTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

const ls::BodyHandle* inBullet(Rig& r, const ls::Node* n) {
    for (const ls::BodyHandle* h : r.world.impl().live)
        if (h->node == n) return h;
    return nullptr;
}

// What holding out means: a static far from every Rigidbody is in the world for the game (it is
// counted, a ray finds it) but not in Bullet's; it joins when a body comes near or a ray passes
// it, and leaves again once every body is far, never while a contact with it is on record.
TEST(StaticReach, AFarStaticJoinsBulletWhenABodyComesNearAndLeavesWhenAllAreFar) {
    Rig r;
    ls::Rigidbody* b = r.ball("Ball", Vec3(0, 0, 0), 0.5f, 0.0f, false);
    ls::Node* wall = r.wall("Wall", Vec3(0, 0, 40));
    r.steps(1);
    EXPECT_EQ(r.world.bodyCount(), 2u);
    EXPECT_EQ(r.heldOut(), 1u);
    EXPECT_EQ(inBullet(r, wall), nullptr);
    EXPECT_EQ(r.world.impl().world.getNumCollisionObjects(), 1);

    // A ray sees it where its node has gone meanwhile, and that brings it in.
    wall->setPosition(Vec3(0, 0, 30));
    const auto hits = r.world.raycastAll(Vec3(0, 10, 30), Vec3(0, -1, 0), 20.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node, wall);
    ASSERT_NE(inBullet(r, wall), nullptr);
    // Out again at the next step: the ball is far.
    r.steps(1);
    EXPECT_EQ(inBullet(r, wall), nullptr);

    // A ball coming at it brings it in before it could touch, and the touch is reported.
    b->setVelocity(Vec3(0, 0, 10));
    int joinedAt = -1, touchedAt = -1;
    for (int step = 0; step < 200 && touchedAt < 0; ++step) {
        r.steps(1);
        if (joinedAt < 0 && inBullet(r, wall)) joinedAt = step;
        if (!r.reports.empty()) touchedAt = step;
    }
    ASSERT_GE(joinedAt, 0);
    ASSERT_GT(touchedAt, joinedAt);
    // Resting against it, the ball keeps it in, however long.
    b->setVelocity(Vec3(0, 0, 0.5f));
    r.steps(30);
    EXPECT_NE(inBullet(r, wall), nullptr);
    // Gone far, the ball lets it out, after its exit has been reported.
    b->teleport(Vec3(0, 0, -100), b->node()->rotation());
    b->setVelocity(Vec3(0, 0, 0));
    r.steps(2);
    EXPECT_EQ(inBullet(r, wall), nullptr);
    EXPECT_EQ(r.world.bodyCount(), 2u);

    // Taken out of the world while held out: not counted, and back without a stale box.
    wall->setActive(false);
    r.steps(1);
    EXPECT_EQ(r.world.bodyCount(), 1u);
    EXPECT_EQ(r.heldOut(), 0u);
    wall->setPosition(Vec3(0, 0, -100));
    wall->setActive(true);
    r.steps(1);
    const ls::BodyHandle* h = inBullet(r, wall);
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->object->getBroadphaseHandle()->m_aabbMin.z(), -100.5f, 0.05f);
}

// The held-out statics that stay put are found by stretches of the course: a look must find
// exactly the volumes a box meets, as a look at each would, for volumes short and long (across
// more stretches than any look walks), far out along the course, empty, and after some leave.
TEST(StaticReach, HeldStaticsAreFoundAsALookAtEachWouldFindThem) {
    std::mt19937 rng(11);
    auto number = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto box = [&](float length) {
        const btVector3 at(number(-20, 20), number(-5, 5), number(-300, 300));
        const btVector3 half(number(0, 3), number(0, 3), length / 2);
        return btDbvtVolume::FromMM(at - half, at + half);
    };
    std::vector<std::unique_ptr<ls::BodyHandle>> bodies;
    ls::HeldGrid grid;
    for (int i = 0; i < 300; ++i) {
        bodies.push_back(std::make_unique<ls::BodyHandle>(nullptr, nullptr, nullptr, nullptr));
        ls::BodyHandle& h = *bodies.back();
        const int kind = i % 10;
        h.heldVolume = kind == 0   ? box(number(600, 2000))  // longer than 64 stretches
                       : kind == 1 ? btDbvtVolume::FromMM(btVector3(0, 0, 1e30f), btVector3(1, 1, 1e30f))
                       : kind == 2 ? btDbvtVolume::FromMM(btVector3(1e30f, 1e30f, 1e30f),
                                                          btVector3(-1e30f, -1e30f, -1e30f))  // empty
                                   : box(number(0, 40));
        grid.insert(&h);
    }
    std::vector<ls::BodyHandle*> in;
    for (auto& b : bodies) in.push_back(b.get());
    for (int round = 0; round < 3; ++round) {
        for (int q = 0; q < 200; ++q) {
            const btDbvtVolume look = q % 20 == 0 ? box(number(500, 5000)) : box(number(0, 12));
            std::vector<ls::BodyHandle*> found, want;
            grid.query(look, found);
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            for (ls::BodyHandle* h : in)
                if (Intersect(h->heldVolume, look)) want.push_back(h);
            std::sort(want.begin(), want.end());
            ASSERT_EQ(found, want) << "round " << round << " look " << q;
        }
        // A third leave, in no order.
        std::shuffle(in.begin(), in.end(), rng);
        for (size_t i = 0; i < in.size() / 3; ++i) grid.remove(in[i]);
        in.erase(in.begin(), in.begin() + static_cast<long>(in.size() / 3));
        ASSERT_EQ(grid.size(), in.size());
    }
}

}  // namespace
}  // namespace physics_test
