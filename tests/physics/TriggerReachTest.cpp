// Static triggers that move far from every Rigidbody keep their old broadphase box until a body
// could reach them. Whatever waits, the reports must be the ones a world refreshing every moved
// box at once gives, on the same steps, and the bodies must move the same. The test reads the
// Bullet objects behind the bodies, so it includes the module's private header.

#include <cmath>
#include <functional>
#include <limits>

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
    ContactLog* logged(ls::Node* n) {
        ContactLog* l = log(n);
        l->sink = &reports;
        return l;
    }
    ls::Node* trigger(const std::string& name, const Vec3& at, float radius = 0.5f) {
        ls::Node* n = node(name, at);
        addSphere(n, radius, 0.0f, true);
        logged(n);
        return n;
    }
    const ls::BodyHandle& handleOf(const ls::Node* n) {
        for (const ls::BodyHandle* h : world.impl().live)
            if (h->node == n) return *h;
        throw std::runtime_error("no body on " + n->name());
    }
};

struct ReachCase {
    const char* name;
    // Builds the world, then is called before each step with the step's number.
    std::function<std::function<void(int)>(Rig&)> build;
    int steps;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

// A flock flying at the kicker: a holder moving every step, its birds triggers below it.
ls::Node* flock(Rig& r, const Vec3& at, int birds) {
    ls::Node* holder = r.node("Flock", at);
    for (int i = 0; i < birds; ++i) {
        ls::Node* bird = r.scene().createNode("Bird" + std::to_string(i), holder);
        bird->setLocalPosition(Vec3(1.5f * static_cast<float>(i) - 3.0f, 0, 0.7f * static_cast<float>(i)));
        r.addSphere(bird, 0.4f, 0.0f, true);
        r.logged(bird);
    }
    return holder;
}

const ReachCase kCases[] = {
    {"FlockFliesIntoARestingBall",
     [](Rig& r) {
         r.ground();
         r.logged(r.ball("Ball", Vec3(0, 0.5f, 0))->node());
         ls::Node* f = flock(r, Vec3(0, 0.6f, 60), 5);
         return std::function<void(int)>([f](int) { f->translate(Vec3(0, 0, -0.4f)); });
     },
     240},
    {"FastBallThroughSlowTriggers",
     [](Rig& r) {
         ls::Rigidbody* b = r.ball("Ball", Vec3(0, 3, -40), 0.5f, 0.0f, false);
         r.logged(b->node());
         b->setVelocity(Vec3(0, 0, 90));
         std::vector<ls::Node*> ts;
         for (int i = 0; i < 6; ++i)
             ts.push_back(r.trigger("T" + std::to_string(i), Vec3(0.3f * i, 3, 10.0f * i)));
         return std::function<void(int)>([ts](int) {
             for (ls::Node* t : ts) t->translate(Vec3(0, 0.01f, -0.4f));
         });
     },
     90},
    {"BallTeleportedOntoAWaitingTrigger",
     [](Rig& r) {
         ls::Rigidbody* b = r.ball("Ball", Vec3(0, 50, 0), 0.5f, 0.0f, false);
         r.logged(b->node());
         ls::Node* t = r.trigger("T", Vec3(100, 0, 0));
         return std::function<void(int)>([b, t](int step) {
             t->translate(Vec3(0, 0, 0.1f));
             if (step == 30) b->teleport(t->position() + Vec3(0.3f, 0, 0.1f), b->node()->rotation());
             if (step == 50) b->teleport(Vec3(0, 50, 0), b->node()->rotation());
         });
     },
     70},
    {"TriggerTeleportedOntoTheBallAndAway",
     [](Rig& r) {
         r.ground();
         r.logged(r.ball("Ball", Vec3(0, 0.5f, 0))->node());
         ls::Node* t = r.trigger("T", Vec3(0, 0.5f, 300), 1.0f);
         return std::function<void(int)>([t](int step) {
             if (step == 20) t->setPosition(Vec3(0.2f, 0.5f, 0));
             if (step == 25) t->setPosition(Vec3(0, 0.5f, -300));
             if (step > 25) t->translate(Vec3(0, 0, 0.5f));
         });
     },
     60},
    {"TriggerStopsWhereTheBallRollsLater",
     [](Rig& r) {
         r.ground();
         ls::Rigidbody* b = r.ball("Ball", Vec3(0, 0.5f, 0));
         r.logged(b->node());
         ls::Node* t = r.trigger("T", Vec3(0, 0.5f, 80));
         return std::function<void(int)>([b, t](int step) {
             if (step < 40) t->translate(Vec3(0, 0, -1.5f));
             if (step == 40) b->setVelocity(Vec3(0, 0, 12));
         });
     },
     160},
    {"KinematicBodySweptIntoMovingTriggers",
     [](Rig& r) {
         ls::Node* k = r.node("Paddle", Vec3(-30, 0, 0));
         r.addBody(k, 1.0f, false)->setKinematic(true);
         r.addBox(k, Vec3(1, 1, 1));
         r.logged(k);
         ls::Node* f = flock(r, Vec3(30, 0, 0), 4);
         return std::function<void(int)>([k, f](int) {
             k->translate(Vec3(0.6f, 0, 0));
             f->translate(Vec3(-0.5f, 0, -0.01f));
         });
     },
     120},
    {"PushedByAForceForOneStep",
     [](Rig& r) {
         ls::Rigidbody* b = r.ball("Ball", Vec3(0, 2, 0), 0.5f, 0.0f, false);
         r.logged(b->node());
         r.trigger("Far", Vec3(0, 2, 14));
         ls::Node* t = r.trigger("Moving", Vec3(0, 2, 16));
         return std::function<void(int)>([b, t](int step) {
             t->translate(Vec3(0, 0, 0.001f));
             // Seven units in one step, all of it from the force.
             if (step == 10) b->addForce(Vec3(0, 0, 17500.0f));
         });
     },
     40},
};

class TriggerReachTest : public ::testing::TestWithParam<ReachCase> {};

// The case twice: with the world's trigger reach and with every moved box refreshed at once.
TEST_P(TriggerReachTest, ReportsAndMotionAreThoseOfAWorldRefreshingEveryBox) {
    Rig waiting, eager;
    eager.world.impl().triggerReach = std::numeric_limits<float>::infinity();
    auto stepWaiting = GetParam().build(waiting);
    auto stepEager = GetParam().build(eager);
    bool anyWaited = false;
    for (int step = 0; step < GetParam().steps; ++step) {
        stepWaiting(step);
        stepEager(step);
        waiting.steps(1);
        eager.steps(1);
        anyWaited = anyWaited || !waiting.world.impl().waiting.empty();
        ASSERT_TRUE(eager.world.impl().waiting.empty());
        // The same pairs in the broadphase, touching or not: a box that lags never delays one.
        ASSERT_EQ(waiting.world.impl().dispatcher.getNumManifolds(),
                  eager.world.impl().dispatcher.getNumManifolds())
            << "step " << step;
    }
    EXPECT_TRUE(anyWaited) << "the case never let a trigger wait";
    EXPECT_FALSE(waiting.reports.empty());
    EXPECT_EQ(waiting.reports, eager.reports);
    const auto& a = waiting.world.impl().live;
    const auto& b = eager.world.impl().live;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->node->name());
        EXPECT_EQ(a[i]->node->position(), b[i]->node->position());
        EXPECT_EQ(a[i]->node->rotation(), b[i]->node->rotation());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerReachTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What waiting means: the box stays where the broadphase had it while the trigger moves far from
// everything, the body itself stands where its node is, and a ray finds it there at once.
TEST_F(PhysicsFixture, AFarMovingTriggerKeepsItsBoxUntilABodyComesNear) {
    ls::Rigidbody* b = ball("Ball", Vec3(0, 0, 0), 0.5f, 0.0f, false);
    ls::Node* t = node("T", Vec3(0, 0, 50));
    addSphere(t, 0.5f, 0.0f, true);
    steps(1);
    const ls::BodyHandle* h = nullptr;
    for (const ls::BodyHandle* live : world.impl().live)
        if (live->node == t) h = live;
    ASSERT_NE(h, nullptr);
    const btBroadphaseProxy* proxy = h->object->getBroadphaseHandle();
    const btVector3 joinedMin = proxy->m_aabbMin;

    for (int i = 0; i < 20; ++i) {
        t->translate(Vec3(0, 0, -1));
        steps(1);
    }
    EXPECT_EQ(proxy->m_aabbMin, joinedMin) << "a trigger out of reach was put back into the tree";
    EXPECT_TRUE(h->waiting);
    EXPECT_EQ(ls::toVec(ls::currentPlace(*h).getOrigin()), Vec3(0, 0, 30));

    // A ray sees it where it is, and that brings its place and box along.
    const auto hits = world.raycastAll(Vec3(0, 10, 30), Vec3(0, -1, 0), 20.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node, t);
    EXPECT_NEAR(proxy->m_aabbMin.z(), 29.5f, 0.05f);
    EXPECT_FALSE(h->waiting);
    EXPECT_EQ(ls::toVec(h->object->getWorldTransform().getOrigin()), Vec3(0, 0, 30));

    // Moved again far away it waits again; a body coming within reach brings its box along.
    t->translate(Vec3(0, 0, -1));
    steps(1);
    EXPECT_TRUE(h->waiting);
    b->teleport(Vec3(0, 0, 27), b->node()->rotation());
    steps(1);
    EXPECT_FALSE(h->waiting);
    EXPECT_NEAR(proxy->m_aabbMin.z(), 28.5f, 0.05f);

    // Gone from the world while waiting: off the list, and back without a stale box.
    b->teleport(Vec3(0, 0, -100), b->node()->rotation());
    t->translate(Vec3(0, 0, -1));
    steps(1);
    ASSERT_TRUE(h->waiting);
    t->setActive(false);
    steps(1);
    EXPECT_TRUE(world.impl().waiting.empty());
    t->setActive(true);
    steps(1);
    for (const ls::BodyHandle* live : world.impl().live) {
        if (live->node != t) continue;
        EXPECT_NEAR(live->object->getBroadphaseHandle()->m_aabbMin.z(), 27.5f, 0.05f);
    }
}

}  // namespace
}  // namespace physics_test
