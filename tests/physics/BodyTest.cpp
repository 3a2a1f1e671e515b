// Bodies under physics: materials, forces, velocities, the kinematic switch, the explosion push.

#include <cmath>

#include "physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using ls::Vec3;

// Simulates small scenes and compares speeds and positions with values worked out by hand. The
// tests build their nodes through the fixture, act on a body, and advance the host by frames of
// one fixed step, so a step count stands for a span of time: 50 steps of 0.02 s are one second.
// Case structs carry inputs and expected results, and the suite instantiations supply the rows.
// Gravity is switched off where a push or a set velocity must be the sole cause of motion.
struct BounceCase {
    float ball;
    float ground;
    float step;
};

class BounceTest : public PhysicsFixture, public ::testing::WithParamInterface<BounceCase> {};

// Drops a ball on the ground and returns the speed ratio of its first bounce.
float firstBounceRatio(PhysicsFixture& f, ls::Rigidbody* rb, int maxSteps,
                       const std::function<void()>& beforeEachStep = {}) {
    // Speed just before the bounce, and the highest upward speed seen after it.
    float down = 0, up = 0;
    bool bounced = false;
    for (int i = 0; i < maxSteps; ++i) {
        // An empty function counts as false, so callers may leave the hook out.
        if (beforeEachStep) beforeEachStep();
        // Read before the frame runs, because the step with the bounce replaces the falling speed.
        const float vy = rb->velocity().y;
        f.host.frame(f.host.time().fixedDeltaTime());
        const float after = rb->velocity().y;
        // The first step that ends with the ball moving up is taken as the bounce.
        if (!bounced && after > 0) {
            down = -vy;
            bounced = true;
        }
        if (bounced) {
            // The bounce step itself passes, since up is still 0. After that the climb is followed
            // to its peak, in case the rebound builds up over several steps, and the first step
            // without a gain ends the loop with the ball still near the ground.
            if (after <= up) break;
            up = after;
        }
    }
    // A ball that did not bounce within maxSteps gives 0, and the test on down keeps the division
    // away from zero.
    return bounced && down > 0 ? up / down : 0.0f;
}

TEST_P(BounceTest, TwoBouncinessesCombineByTheirAverageAtAnyStepLength) {
    const BounceCase c = GetParam();
    setStep(c.step);
    ground(c.ground);
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 2.5f, 0), 0.5f, c.ball);
    // The limit covers about 3 s at either step length, 150 steps of 0.02 s or 1500 of 0.002 s.
    // The ball has 2 m to fall, which takes about 0.64 s.
    const float ratio = firstBounceRatio(*this, rb, static_cast<int>(3.0f / c.step));
    EXPECT_NEAR(ratio, 0.5f * (c.ball + c.ground), 0.005f)
        << "ball " << c.ball << " ground " << c.ground << " step " << c.step;
}

// The averages are 0.3, 0.8 and 0.3. The equal pair rules out a product, which would give 0.64,
// and the last row shows that a side with no bounce halves the other's value instead of cancelling
// it.
INSTANTIATE_TEST_SUITE_P(Materials, BounceTest,
                         ::testing::Values(BounceCase{0.5f, 0.1f, 0.02f}, BounceCase{0.5f, 0.1f, 0.002f},
                                           BounceCase{0.8f, 0.8f, 0.02f}, BounceCase{0.8f, 0.8f, 0.002f},
                                           BounceCase{0.0f, 0.6f, 0.002f}));

TEST_F(PhysicsFixture, NewBouncinessTakesEffectAtTheNextContact) {
    ground(0.1f);
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 2.5f, 0), 0.5f, 0.1f);
    ls::SphereCollider* sc = rb->node()->get<ls::SphereCollider>();
    // Both sides are 0.1, so the average is 0.1 as well.
    EXPECT_NEAR(firstBounceRatio(*this, rb, 200), 0.1f, 0.03f);
    // Lift the ball again and make it bouncy while it is in the air.
    rb->teleport(Vec3(0, 2.5f, 0), ls::Quat(1, 0, 0, 0));
    // A teleport keeps the velocity, so it is cleared here to let the second drop start from rest
    // like the first.
    rb->setVelocity(Vec3(0));
    sc->setBounciness(0.9f);
    // The new value has to read back at once, before a step has run.
    EXPECT_FLOAT_EQ(sc->currentBounciness(), 0.9f);
    // (0.9 + 0.1) / 2 = 0.5, against 0.1 if the contact still used the old material.
    EXPECT_NEAR(firstBounceRatio(*this, rb, 200), 0.5f, 0.03f);
}

struct RollCase {
    float rollingFriction;
    bool comesToRest;
};

class RollTest : public PhysicsFixture, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollTest, ABallRollingOnFlatGroundStopsOnlyWithRollingFriction) {
    ls::Node* g = ground();
    g->get<ls::MeshCollider>()->rollingFriction = GetParam().rollingFriction;
    // The centre starts one radius above the ground, so the ball is touching from the start and
    // does not drop first.
    ls::Node* n = node("Ball", Vec3(-2, 0.11f, 0));
    ls::Rigidbody* rb = addBody(n);
    // With sleep ruled out, a low final speed has to come from the friction.
    rb->neverSleep = true;
    ls::SphereCollider* sc = addSphere(n, 0.11f);
    sc->rollingFriction = GetParam().rollingFriction;
    // Across the seam between the plane's two triangles (the diagonal through the origin).
    rb->setVelocity(Vec3(5, 0, 0));
    float maxHeight = 0;
    for (int i = 0; i < 200; ++i) {  // 4 s
        steps(1);
        // Sampled after each step, because a hop at the seam would be over long before the last
        // one.
        maxHeight = std::max(maxHeight, n->position().y);
    }
    const float speed = glm::length(rb->velocity());
    // A solid sphere launched without spin keeps 5/7 of its speed once it rolls, here about 3.6
    // m/s of 5, so the bound of 2 leaves room for small losses.
    if (GetParam().comesToRest)
        EXPECT_LT(speed, 0.05f);
    else
        EXPECT_GT(speed, 2.0f);
    // The centre rolls at 0.11, which leaves 2 cm for solver noise.
    EXPECT_LT(maxHeight, 0.13f) << "the ball hopped";
}

// The first row reads the value from a fresh collider, so the test follows the default if that
// changes.
INSTANTIATE_TEST_SUITE_P(Defaults, RollTest,
                         ::testing::Values(RollCase{ls::SphereCollider().rollingFriction, true},
                                           RollCase{0.0f, false}));

enum class Push { Force, Impulse, VelocityChange };

struct PushCase {
    Push kind;
    float mass;
    Vec3 amount;
    // Just x and z are compared with this value; y is covered by the later check that nothing
    // changes.
    Vec3 velocityAfterFirstStep;
};

class PushTest : public PhysicsFixture, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, PushesActOnceWithTheirOwnLaw) {
    const PushCase c = GetParam();
    setStep(0.02f);
    ls::Node* n = node("Ball", Vec3(0, 10, 0));
    // Without gravity the push is the one source of velocity.
    ls::Rigidbody* rb = addBody(n, c.mass, false);
    addSphere(n, 0.5f);
    // Lets the body take part in a step before it is pushed.
    steps(1);
    switch (c.kind) {
        case Push::Force:
            rb->addForce(c.amount);
            break;
        case Push::Impulse:
            rb->addImpulse(c.amount);
            break;
        case Push::VelocityChange:
            rb->addVelocityChange(c.amount);
            break;
    }
    steps(1);
    const Vec3 v1 = rb->velocity();
    EXPECT_NEAR(v1.x, c.velocityAfterFirstStep.x, 1e-4f);
    EXPECT_NEAR(v1.z, c.velocityAfterFirstStep.z, 1e-4f);
    // A force that stayed on would add its share again in each of these steps, 1 m/s along x for
    // the first row.
    steps(3);
    EXPECT_NEAR(glm::length(rb->velocity() - v1), 0.0f, 1e-5f) << "the push acted again";
}

// The force row gives 100 x 0.02 / 2 = 1 along x and -50 x 0.02 / 2 = -0.5 along z. The impulse is
// divided by mass but not scaled by the step, 4 / 2 = 2. The velocity change arrives as given,
// although the mass is 5.
INSTANTIATE_TEST_SUITE_P(Laws, PushTest,
                         ::testing::Values(
                             // Force x step / mass, for one step only.
                             PushCase{Push::Force, 2.0f, Vec3(100, 0, -50), Vec3(1.0f, 0, -0.5f)},
                             PushCase{Push::Impulse, 2.0f, Vec3(4, 0, 0), Vec3(2.0f, 0, 0)},
                             // Whatever the mass.
                             PushCase{Push::VelocityChange, 5.0f, Vec3(0, 0, 2), Vec3(0, 0, 2.0f)}));

// The game adds its per-step force from fixedUpdate, before the integration of that step.
struct Pusher : ls::Behaviour<Pusher> {
    static constexpr const char* kTypeName = "TestPusher";
    ls::Rigidbody* rb = nullptr;
    // Pushes still to give; with 1, the first fixedUpdate pushes and later calls do nothing.
    int remaining = 1;
    void fixedUpdate() override {
        if (remaining-- > 0) rb->addForce(Vec3(0, 0, 50));
    }
};

TEST_F(PhysicsFixture, ForceAddedInThePhysicsStepActsOnThatStepOnly) {
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 10, 0), 0.5f, 0.0f, false);
    // The pointer must be set before the first push, since fixedUpdate uses it unchecked.
    rb->node()->add<Pusher>()->rb = rb;
    steps(1);
    steps(1);  // the pusher starts on the first frame, pushes in its first step
    // The mass is 1, so the force of 50 over one step of 0.02 s gives 1 m/s. A force held back
    // until the next step would still read 0 here.
    EXPECT_NEAR(rb->velocity().z, 50 * 0.02f, 1e-5f);
    steps(5);
    EXPECT_NEAR(rb->velocity().z, 50 * 0.02f, 1e-5f);
}

TEST_F(PhysicsFixture, VelocitiesReadBackAsSetAndMoveTheNode) {
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 10, 0), 0.5f, 0.0f, false);
    rb->setVelocity(Vec3(1, 2, 3));
    rb->setAngularVelocity(Vec3(0, 4, 0));
    // Both read back exactly before any step has run.
    EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0, 4, 0));
    // 50 steps make one second, so the node moves by the velocity itself: y goes from 10 to 12.
    steps(50);
    const Vec3 p = rb->node()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 12.0f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    // Turned about y by 4 rad (less the default angular damping).
    const float yaw = glm::degrees(std::atan2(rb->node()->forward().x, rb->node()->forward().z));
    // 4 x 0.975 = 3.9 rad is about 223 degrees. atan2 answers within -180 to 180, so the same
    // heading reads as about -137, hence the 360 taken off.
    EXPECT_NEAR(yaw, glm::degrees(4.0f * 0.975f) - 360.0f, 3.0f);
}

TEST_F(PhysicsFixture, GravityIsEarthsAndPullsEachBodyThatUsesIt) {
    EXPECT_EQ(world.gravity(), Vec3(0, -9.81f, 0));
    ls::Rigidbody* falling = ball("Falling", Vec3(0, 100, 0));
    ls::Rigidbody* floating = ball("Floating", Vec3(5, 100, 0), 0.5f, 0.0f, false);
    steps(50);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    // Compared exactly, as a body that ignores gravity should gain no speed at all.
    EXPECT_EQ(floating->velocity(), Vec3(0));
    world.setGravity(Vec3(0, 0, 0));
    steps(10);
    // Gravity set on the world also has to reach bodies already in it. Otherwise ten more steps
    // would bring the speed to about -11.8.
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
}

struct KinematicCase {
    // Becomes the last part of the gtest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool startKinematic;
};

class KinematicTest : public PhysicsFixture, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(KinematicTest, FreezeKeepsItsPlaceAndSwitchingBackFallsAgain) {
    ls::Node* n = node("Ball", Vec3(0, 20, 0));
    auto body = std::make_unique<ls::Rigidbody>();
    // Set before the component joins the node, so the body is kinematic from its creation; the
    // fixture's addBody has no argument for this.
    body->startKinematic = GetParam().startKinematic;
    auto* rb = static_cast<ls::Rigidbody*>(n->addComponent(std::move(body)));
    addSphere(n, 0.5f);
    // This case falls for 0.4 s first, so it also shows that freezing drops a speed of about 3.9
    // m/s.
    if (!GetParam().startKinematic) {
        steps(20);
        EXPECT_LT(rb->velocity().y, -1.0f);
        rb->setKinematic(true);
    }
    EXPECT_TRUE(rb->isKinematic());
    const Vec3 frozen = n->position();
    steps(50);
    // Exact equality: a frozen body may not drift even by rounding.
    EXPECT_EQ(n->position(), frozen);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    // Pushes on a kinematic body must have no effect, whichever law they use.
    rb->addForce(Vec3(0, 0, 1000));
    rb->addVelocityChange(Vec3(0, 0, 10));
    steps(5);
    EXPECT_EQ(n->position(), frozen) << "a kinematic body moved under physics";

    rb->setKinematic(false);
    steps(25);
    // 25 steps are 0.5 s from rest, so about -4.9 m/s. A speed kept from before the freeze would
    // add nearly 4 more.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.05f);
    EXPECT_LT(n->position().y, frozen.y - 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Switch, KinematicTest,
                         ::testing::Values(KinematicCase{"SwitchedAtRunTime", false},
                                           KinematicCase{"CreatedKinematic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, KinematicBodyFollowsItsNodeAndStillMeetsStaticTriggers) {
    ls::Node* water = node("Water", Vec3(0, 0, 5));
    // The box spans z = 4 to 6, so a ball of radius 0.5 overlaps it from z = 3.5 to 6.5.
    addBox(water, Vec3(4, 1, 2), true);
    ContactLog* wlog = log(water);
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 0, 0));
    rb->setKinematic(true);
    for (int i = 0; i < 20; ++i) {
        // Moves the node, not the body; the next step has to carry the new place into the
        // simulation. At 0.5 m per step the ball cannot skip the 3 m of overlap.
        rb->node()->translate(Vec3(0, 0, 0.5f));
        steps(1);
    }
    // 0.5 has an exact float form, so 20 moves add up to exactly 10, provided physics writes
    // nothing back to the node.
    EXPECT_EQ(rb->node()->position().z, 10.0f);
    EXPECT_EQ(wlog->count("triggerEnter:Ball"), 1);
    EXPECT_EQ(wlog->count("triggerExit:Ball"), 1);
}

TEST_F(PhysicsFixture, TeleportMovesBodyAndNodeAndKeepsTheVelocity) {
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 10, 0), 0.5f, 0.0f, false);
    rb->setVelocity(Vec3(0, 0, 5));
    rb->teleport(Vec3(100, 1, 2), ls::quatFromEuler(Vec3(0, 90, 0)));
    // The node moves at once, without waiting for a step.
    EXPECT_EQ(rb->node()->position(), Vec3(100, 1, 2));
    steps(10);
    // Ten steps are 0.2 s, so z goes from 2 to 2 + 5 x 0.2 = 3. The quarter turn about y does not
    // turn the velocity, so x stays at 100.
    EXPECT_NEAR(rb->node()->position().z, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->node()->position().x, 100.0f, 1e-4f);
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 5));
}

struct ExplosionCase {
    const char* name;
    float centreZ;   // the ball's centre is at z = 0, radius 0.5
    float fraction;  // of the full strength
};

class ExplosionTest : public PhysicsFixture, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, StrengthFallsLinearlyToZeroAtTheRadius) {
    const ExplosionCase c = GetParam();
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 10, 0), 0.5f, 0.0f, false);
    steps(1);
    // The arguments are strength, centre and radius. The centre lies on the ball's -z side, so the
    // push is towards +z.
    rb->addExplosionForce(800.0f, Vec3(0, 10, c.centreZ), 5.0f);
    steps(1);
    // Pushed away from the centre (-z side), for one step of 0.02 s on a mass of 1.
    EXPECT_NEAR(rb->velocity().z, 800.0f * 0.02f * c.fraction, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
    // The speed must hold after the one step of push.
    steps(2);
    EXPECT_NEAR(rb->velocity().z, 800.0f * 0.02f * c.fraction, 1e-3f) << "pushed for more than one step";
}

// Full strength gives 800 x 0.02 = 16 m/s. Distance counts from the ball's surface: a centre at -3
// is 2.5 m from it, half the radius of 5, so half the strength, where the ball's centre would give
// 0.4. From inside the ball the distance to its centre counts: 1 - 0.25 / 5 = 0.95. At -5.6 the
// surface is 5.1 m away, out of reach.
INSTANTIATE_TEST_SUITE_P(Falloff, ExplosionTest,
                         ::testing::Values(ExplosionCase{"AtTheSurface", -0.5f, 1.0f},
                                           ExplosionCase{"HalfTheRadiusAway", -3.0f, 0.5f},
                                           ExplosionCase{"InsideActsOnTheCentre", -0.25f, 0.95f},
                                           ExplosionCase{"OutsideTheRadius", -5.6f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ContinuousCollisionKeepsAFastBallAboveThinGround) {
    // Centred at -0.05 with a height of 0.1, so the top lies at y = 0.
    ls::Node* floor = node("Floor", Vec3(0, -0.05f, 0));
    addBox(floor, Vec3(50, 0.1f, 50));
    // 3 m per step against 10 cm of floor: without the sweep the ball passes through.
    for (bool sweep : {true, false}) {
        // The two balls fall 10 m apart and cannot disturb each other.
        ls::Node* n = node(sweep ? "Swept" : "Plain", Vec3(sweep ? -5.0f : 5.0f, 3.5f, 0));
        auto body = std::make_unique<ls::Rigidbody>();
        body->continuousCollision = sweep;
        auto* rb = static_cast<ls::Rigidbody*>(n->addComponent(std::move(body)));
        addSphere(n, 0.11f);
        // From 3.5 the unswept ball ends its steps near 0.5 and then -2.5, so no step ends with it
        // touching the floor.
        rb->setVelocity(Vec3(0, -150, 0));
        steps(10);
        // The plain ball is the control: if it stayed above the floor too, the speed would prove
        // nothing about the sweep.
        EXPECT_EQ(n->position().y > 0.0f, sweep) << n->name() << " at " << n->position().y;
    }
}

struct RestCase {
    const char* name;
    std::function<void(PhysicsFixture&, ls::Node*)> addShape;
    Vec3 scale;
    // Height of the node, which differs from the shape's centre when the collider is offset.
    float restingY;
};

class RestTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, EachShapeRestsOnTheGroundAtItsSize) {
    const RestCase& c = GetParam();
    ground();
    ls::Node* n = node("Body", Vec3(0, 4, 0), c.scale);
    addBody(n);
    // Runs after the body is added, so the collider joins a node that already has one.
    c.addShape(*this, n);
    // 3 s: the longest fall takes under 1 s, and the rest is for settling.
    steps(150);
    EXPECT_NEAR(n->position().y, c.restingY, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestTest,
                         ::testing::Values(RestCase{"Sphere",
                                                    [](PhysicsFixture&, ls::Node* n) {
                                                        n->add<ls::SphereCollider>()->radius = 0.3f;
                                                    },
                                                    Vec3(1), 0.3f},
                                           RestCase{"ScaledSphere",
                                                    [](PhysicsFixture&, ls::Node* n) {
                                                        // The node's scale of 2 turns this into a radius of
                                                        // 1.
                                                        n->add<ls::SphereCollider>()->radius = 0.5f;
                                                    },
                                                    Vec3(2), 1.0f},
                                           RestCase{"Box",
                                                    [](PhysicsFixture&, ls::Node* n) {
                                                        auto c = std::make_unique<ls::BoxCollider>();
                                                        c->size = Vec3(2, 1, 2);
                                                        n->addComponent(std::move(c));
                                                    },
                                                    Vec3(1), 0.5f},
                                           RestCase{"LyingCapsule",
                                                    [](PhysicsFixture&, ls::Node* n) {
                                                        // Turned a quarter about z, the capsule lies on its
                                                        // side and rests on its radius, not on its end.
                                                        n->setEulerAngles(Vec3(0, 0, 90));
                                                        auto c = std::make_unique<ls::CapsuleCollider>();
                                                        c->radius = 0.4f;
                                                        c->height = 3.0f;
                                                        n->addComponent(std::move(c));
                                                    },
                                                    Vec3(1), 0.4f},
                                           RestCase{"OffsetSphere",
                                                    [](PhysicsFixture&, ls::Node* n) {
                                                        auto c = std::make_unique<ls::SphereCollider>();
                                                        c->radius = 0.5f;
                                                        // The sphere's centre comes to rest at 0.5 and sits
                                                        // 1 above the node, so the node ends at -0.5, below
                                                        // the ground.
                                                        c->center = Vec3(0, 1, 0);
                                                        n->addComponent(std::move(c));
                                                    },
                                                    Vec3(1), -0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
