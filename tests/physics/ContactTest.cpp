// Contact and trigger reports, and how bodies come and go with their nodes.

#include "physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using ls::Vec3;

// "kind:Other@step" -> step.
int stepOf(const std::string& e) { return std::stoi(e.substr(e.find('@') + 1)); }

TEST_F(PhysicsFixture, SolidContactBeginsOnceThenPersistsEveryStep) {
    ls::Node* g = node("Ground", Vec3(0, -0.5f, 0));
    addBox(g, Vec3(20, 1, 20));
    ContactLog* glog = log(g);
    // The ball's lowest point starts 0.1 above the box, so contact begins a few steps in and not
    // at step 0.
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 0.6f, 0));
    ContactLog* blog = log(rb->node());
    steps(60);

    // Both sides of the contact must tell the same story, each naming the other.
    for (ContactLog* l : {blog, glog}) {
        const std::string other = l == blog ? "Ground" : "Ball";
        ASSERT_FALSE(l->events.empty());
        // rfind with position 0 matches at the start alone, so this tests a prefix.
        EXPECT_EQ(l->events.front().rfind("enter:" + other, 0), 0u) << l->events.front();
        EXPECT_EQ(l->count("enter:"), 1);
        // Then one persist per later step, without a gap, until the end.
        const int first = stepOf(l->events.front());
        // Steps count from 0, so 60 steps end with step 59. If contact begins at step 7, the log
        // holds 60 - 7 = 53 events: one enter and 52 stays.
        ASSERT_EQ(static_cast<int>(l->events.size()), 60 - first);
        for (size_t i = 1; i < l->events.size(); ++i) {
            EXPECT_EQ(l->events[i], "stay:" + other + "@" + std::to_string(first + static_cast<int>(i)));
        }
    }
}

struct PassCase {
    const char* name;
    bool movingSideIsTrigger;
};

class TriggerPassTest : public PhysicsFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPassTest, PassingThroughEntersAndExitsOnceEach) {
    const bool movingTrigger = GetParam().movingSideIsTrigger;
    ls::Node* bird = node("Bird", Vec3(0, 0, 0));
    // Exactly one of the two spheres is a trigger, and the parameter picks which. The bird has no
    // rigidbody, so it is the static side.
    addSphere(bird, 0.5f, 0.0f, !movingTrigger);
    ContactLog* birdLog = log(bird);
    ls::Node* b = node("Ball", Vec3(0, 0, -3));
    ls::Rigidbody* rb = addBody(b, 1.0f, false);
    addSphere(b, 0.5f, 0.0f, movingTrigger);
    ContactLog* ballLog = log(b);
    rb->setVelocity(Vec3(0, 0, 5));
    // 1.5 s at 5 m/s takes the ball from z = -3 to 4.5, well clear of the bird again.
    steps(75);

    EXPECT_EQ(ballLog->events.size(), 2u);
    EXPECT_EQ(ballLog->count("triggerEnter:Bird"), 1);
    EXPECT_EQ(ballLog->count("triggerExit:Bird"), 1);
    EXPECT_EQ(birdLog->events.size(), 2u);
    EXPECT_EQ(birdLog->count("triggerEnter:Ball"), 1);
    EXPECT_EQ(birdLog->count("triggerExit:Ball"), 1);
    // Overlapping from about z = -1 to z = 1: 0.4 s at 5 m/s.
    ASSERT_EQ(ballLog->events.size(), 2u);
    // 0.4 s is 20 steps; the tolerance of 1 allows for the step in which each edge falls.
    EXPECT_NEAR(stepOf(ballLog->events[1]) - stepOf(ballLog->events[0]), 20, 1);
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 5)) << "a trigger pushed back";
}

INSTANTIATE_TEST_SUITE_P(Sides, TriggerPassTest,
                         ::testing::Values(PassCase{"StaticTrigger", false}, PassCase{"MovingTrigger", true}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Removal { DestroyInCallback, DestroyNow, Deactivate };

struct RemovalCase {
    const char* name;
    Removal how;
};

class TriggerRemovalTest : public PhysicsFixture, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(TriggerRemovalTest, ABodyRemovedWhileOverlappingReportsItsExit) {
    const Removal how = GetParam().how;
    ls::Node* bird = node("Bird", Vec3(0, 0, 0));
    addSphere(bird, 0.5f, 0.0f, true);
    // The centres are 0.2 apart with radii of 0.5, so the overlap exists from the first step, and
    // without gravity it lasts.
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 0, 0.2f), 0.5f, 0.0f, false);
    ContactLog* ballLog = log(rb->node());
    if (how == Removal::DestroyInCallback) {
        // As the game does with a hit bird: marked in the report, removed after the step.
        ballLog->react = [](ContactLog&, const std::string& kind, ls::Node* other) {
            // The kind is checked because the exit is reported through the same hook.
            if (kind == "triggerEnter") other->destroy();
        };
    }
    // Taken before the first step, while ball and bird are both present.
    const size_t bodies = world.bodyCount();
    steps(2);
    EXPECT_EQ(ballLog->count("triggerEnter:Bird"), 1);
    // These two ways remove the bird between steps. No step runs before the next check, so the
    // exit has to be reported by the removal itself.
    if (how == Removal::DestroyNow) bird->destroyNow();
    if (how == Removal::Deactivate) bird->setActive(false);
    EXPECT_EQ(ballLog->count("triggerExit:Bird"), 1);
    EXPECT_EQ(world.bodyCount(), bodies - 1);
    steps(5);
    // One enter and one exit: later steps must not report the lost overlap again.
    EXPECT_EQ(ballLog->events.size(), 2u);

    if (how == Removal::Deactivate) {
        bird->setActive(true);
        // The body is back at once, but the enter comes with the next step. The log is not
        // cleared, so the count goes to 2.
        EXPECT_EQ(world.bodyCount(), bodies);
        steps(1);
        EXPECT_EQ(ballLog->count("triggerEnter:Bird"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerRemovalTest,
                         ::testing::Values(RemovalCase{"DestroyInCallback", Removal::DestroyInCallback},
                                           RemovalCase{"DestroyNow", Removal::DestroyNow},
                                           RemovalCase{"Deactivate", Removal::Deactivate}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ANodeDestroyedDuringTheReportGetsNoFurtherCalls) {
    // Shared by all the logs, so it holds the order of reports across nodes, which separate logs
    // could not show.
    std::vector<std::string> sink;
    ls::Node* g = node("Ground", Vec3(0, -0.5f, 0));
    addBox(g, Vec3(20, 1, 20));
    log(g)->sink = &sink;
    // Both birds sit in the same place, so the ball meets them in the same step and one report is
    // still due when the first destroys it.
    for (const char* name : {"BirdA", "BirdB"}) {
        ls::Node* bird = node(name, Vec3(0, 0.3f, 0));
        addSphere(bird, 0.3f, 0.0f, true);
        log(bird)->sink = &sink;
    }
    // The ball starts touching the ground and both birds; its report of the first bird kills it.
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 0.5f, 0));
    ContactLog* ballLog = log(rb->node());
    ballLog->sink = &sink;
    ballLog->react = [&sink](ContactLog& self, const std::string& kind, ls::Node* other) {
        if (kind != "triggerEnter" || other->name() != "BirdA") return;
        // Written before the destruction, so whatever that sets off lands behind the marker.
        sink.push_back("destroyed");
        // Destroys the node whose report is running. The log's record calls react as its last act
        // and touches no member afterwards.
        self.node()->destroyNow();
    };
    steps(3);

    const auto marker = std::find(sink.begin(), sink.end(), "destroyed");
    // The loop starts one past the marker, so the marker has to exist.
    ASSERT_NE(marker, sink.end());
    EXPECT_EQ(std::count(sink.begin(), sink.end(), "destroyed"), 1);
    for (auto it = marker + 1; it != sink.end(); ++it) {
        // No entry behind the marker may come from the ball's own log.
        EXPECT_NE(it->rfind("Ball>", 0), 0u) << *it;
        // A partner hears of the ball only to close a trigger it had entered.
        if (it->find(":Ball@") != std::string::npos) {
            EXPECT_NE(it->find(">triggerExit:Ball"), std::string::npos) << *it;
            const std::string self = it->substr(0, it->find('>'));
            // An exit is allowed only for a partner whose enter stands before the marker. All of
            // this happens in the first step, hence the 0.
            EXPECT_NE(std::find(sink.begin(), marker, self + ">triggerEnter:Ball@0"), marker) << *it;
        }
    }
    // The ground and the two birds remain.
    EXPECT_EQ(world.bodyCount(), 3u);
}

TEST_F(PhysicsFixture, DeactivatedBodiesLeaveTheWorldAndComeBackWhereTheirNodeIs) {
    ls::Node* shelf = node("Shelf", Vec3(0, 0, 0));
    addBox(shelf, Vec3(4, 1, 4));
    ls::Rigidbody* rb = ball("Ball", Vec3(0, 3, 0));
    EXPECT_EQ(world.bodyCount(), 2u);
    shelf->setActive(false);
    EXPECT_EQ(world.bodyCount(), 1u);
    steps(50);
    // One second of free fall from 3 covers about 4.9 m, well past the shelf.
    EXPECT_LT(rb->node()->position().y, 0.0f) << "fell through the missing shelf";

    // Deactivated with its body: the ball stops in place, then resumes from where its node is.
    rb->node()->setActive(false);
    EXPECT_EQ(world.bodyCount(), 0u);
    // Moved while its body is out of the world, so the body must take its place from the node when
    // it returns.
    rb->node()->setPosition(Vec3(0, 3, 0));
    shelf->setActive(true);
    rb->node()->setActive(true);
    EXPECT_EQ(world.bodyCount(), 2u);
    steps(100);
    // The shelf's top is at 0.5 and the radius is 0.5, so the centre rests at 1.
    EXPECT_NEAR(rb->node()->position().y, 1.0f, 0.02f);

    rb->node()->destroyNow();
    EXPECT_EQ(world.bodyCount(), 1u);
    // Replacing the scene has to take the shelf's body out of the world as well.
    scene().replaceWith("empty", {});
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsFixture, StaticCollidersFollowTheirNodes) {
    // A box under a moving parent (a flock) and one moved itself both end up under the balls.
    ls::Node* flock = node("Flock", Vec3(20, 0, 0));
    // The child itself is not moved later; its place changes through the parent alone.
    ls::Node* carried = scene().createNode("Carried", flock);
    addBox(carried, Vec3(2, 1, 2));
    ls::Node* moved = node("Moved", Vec3(-20, 0, 10));
    addBox(moved, Vec3(2, 1, 2));
    ls::Rigidbody* a = ball("A", Vec3(0, 3, 0));
    ls::Rigidbody* b = ball("B", Vec3(0, 3, 10));
    // Lets the world take in the boxes at their first places, so the moves below are real changes.
    steps(1);
    flock->setPosition(Vec3(0, 0, 0));
    moved->setPosition(Vec3(0, 0, 10));
    steps(100);
    EXPECT_NEAR(a->node()->position().y, 1.0f, 0.02f);
    EXPECT_NEAR(b->node()->position().y, 1.0f, 0.02f);
    // A second move, long after the first was taken up, is followed too.
    flock->setPosition(Vec3(20, 0, 0));
    // 0.6 s of fall is about 1.8 m, enough to go from 1 to below 0. Ball A has been resting, so
    // losing its support must set it moving even if it had gone to sleep.
    steps(30);
    EXPECT_LT(a->node()->position().y, 0.0f);
    // The second box did not move, so ball B shows that the change touched nothing else.
    EXPECT_NEAR(b->node()->position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsFixture, ARigidbodyAddedLaterTakesOverTheNodesColliders) {
    ls::Node* n = node("Crate", Vec3(0, 5, 0));
    addBox(n, Vec3(1, 1, 1));
    EXPECT_EQ(world.bodyCount(), 1u);
    steps(10);
    // A collider without a rigidbody is static and does not fall.
    EXPECT_EQ(n->position().y, 5.0f);
    ls::Rigidbody* rb = addBody(n);
    // Still one: the new body replaces the static one, where a leftover would hold or push the
    // crate.
    EXPECT_EQ(world.bodyCount(), 1u);
    steps(10);
    EXPECT_LT(rb->velocity().y, -1.0f);
    EXPECT_LT(n->position().y, 5.0f);
}

TEST_F(PhysicsFixture, CopiesOfABodyGetBulletObjectsOfTheirOwn) {
    // A template, as resources hold it: never in a scene, never awake.
    auto templ = std::make_unique<ls::Node>("Bird");
    // Values set on the template must reach the copies; with gravity left on, the exact check on
    // the second copy would fail.
    templ->add<ls::Rigidbody>()->useGravity = false;
    templ->add<ls::SphereCollider>()->radius = 0.25f;
    ls::Node* one = scene().instantiate(*templ, Vec3(0, 10, 0), ls::Quat(1, 0, 0, 0));
    ls::Node* two = scene().instantiate(*templ, Vec3(5, 10, 0), ls::Quat(1, 0, 0, 0));
    steps(1);
    EXPECT_EQ(world.bodyCount(), 2u);
    // The template has no physics object, even after copies of it were simulated.
    EXPECT_EQ(templ->get<ls::Rigidbody>()->handle(), nullptr);
    one->get<ls::Rigidbody>()->addVelocityChange(Vec3(0, 2, 2));
    steps(50);
    EXPECT_NEAR(one->position().z, 2.0f, 1e-3f);
    // Exact, because an object shared with the first copy would have moved this one too.
    EXPECT_EQ(two->position(), Vec3(5, 10, 0));

    // A copy of a live, frozen body is a separate frozen body.
    one->get<ls::Rigidbody>()->setKinematic(true);
    const Vec3 frozen = one->position();
    ls::Node* three = scene().instantiate(*one, Vec3(-5, 10, 0), ls::Quat(1, 0, 0, 0));
    // The copy must not take over the handle of the live body it was made from.
    EXPECT_NE(three->get<ls::Rigidbody>()->handle(), one->get<ls::Rigidbody>()->handle());
    EXPECT_TRUE(three->get<ls::Rigidbody>()->isKinematic());
    // Frees the copy alone; the original has to stay frozen through the same steps.
    three->get<ls::Rigidbody>()->setKinematic(false);
    three->get<ls::Rigidbody>()->setVelocity(Vec3(1, 0, 0));
    steps(50);
    EXPECT_EQ(world.bodyCount(), 3u);
    // One second at 1 m/s takes it from -5 to -4.
    EXPECT_NEAR(three->position().x, -4.0f, 1e-3f);
    EXPECT_EQ(one->position(), frozen) << "the frozen original moved";
}

}  // namespace
}  // namespace physics_test
