/*
 * Builds animated nodes from JSON prefabs, lets a host run whole frames and compares the poses,
 * the current clip and the clip clock with values worked out from the keys. Clip data passes
 * through buildPrefab, and its faults surface as an AssetError once the node is adopted or
 * instantiated into a scene. From there frames move the clock, while triggers and enabling act
 * within the call itself. The fixture holds the host, resources and registry that its tests use;
 * component types have to be registered before a prefab is built. The last test makes hosts of its
 * own, so that two runs of one scenario can be compared bit by bit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/Assets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/MeshRenderer.h"

namespace {

using ls::Animator;
using ls::Node;
using nlohmann::json;

// Difference of two angles in degrees, in (-180, 180].
float angleDelta(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
    // correction by a full turn is enough. For a = 350 and b = 10, d is 340 and becomes -20; for a
    // = 320 and b = -40 it is 0 at once.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the registry exists by now. Both sets of
    // components have to be registered before a test builds a prefab that names an Animator or a
    // MeshRenderer.
    AnimatorTest() {
        ls::registerAnimComponents(registry);
        ls::registerRenderComponents(registry);
    }

    // Builds a prefab from JSON the way content files are read, and puts it in the scene.
    Node* spawn(const json& prefab) {
        // The returned pointer is only borrowed, since the scene holds the node from here on.
        // Adopting is also the step that throws for bad clip data, so a test that expects an error
        // calls buildPrefab and adopt itself.
        return host.scene().adopt(ls::buildPrefab(prefab, "test prefab", registry, resources));
    }

    // An "Arrow" node whose animator sweeps its yaw between -40 and 40 every 2 s.
    Node* spawnArrow(bool enabled = true) {
        // The keys make the yaw change by 80 degrees a second, up for one second and down for the
        // next. First and last key are equal and the last one sits at the clip's length, so the
        // loop has no jump. The empty path means the animator's own node, and "enabled" stands
        // beside "fields" because it belongs to the component and not to the clip data.
        return spawn({{"name", "Arrow"},
                      {"components",
                       {{{"type", "Animator"},
                         {"enabled", enabled},
                         {"fields",
                          {{"clips",
                            {{{"name", "Sweep"},
                              {"loop", true},
                              {"length", 2.0},
                              {"tracks",
                               {{{"path", ""},
                                 {"property", "localEulerAngles.y"},
                                 {"keys", {{0, -40}, {1, 40}, {2, -40}}}}}}}}},
                           {"defaultClip", "Sweep"}}}}}}});
    }

    // Runs whole frames only, so the time asked for should be a multiple of the frame; a remainder
    // is rounded away.
    void advance(double seconds, double frame = 0.05) {
        // Rounding matters because the quotient can fall just short of a whole number: 0.3 / 0.05
        // comes out slightly below 6 in doubles, and a plain cast would run 5 frames.
        const int n = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < n; ++i) host.frame(frame);
    }

    // Declaration order counts here: resources is obtained from this host, so the host has to be
    // constructed first, and it is destroyed last.
    ls::Host host;
    ls::Resources& resources = ls::Assets::install(host).resources();
    ls::ComponentRegistry registry;
};

// The arrow's sweep: angles are interpolated as numbers, so it passes through 0 (straight down
// the course) instead of swinging round the back, and the yaw read back lies in [0, 360).
TEST_F(AnimatorTest, SweepYawFollowsTheKeysThroughZero) {
    Node* arrow = spawnArrow();
    // A time in seconds since the spawn and the yaw expected then, already wrapped into [0, 360).
    struct Case {
        double at;
        float yaw;
    };
    // Expected values follow from the 80 degrees a second. At 0.25 s the yaw is -40 + 20 = -20,
    // read back as 340. At 3.25 s the clip is 1.25 s into its second round, so it is 40 - 20 = 20,
    // and at 3.9 s it is 40 - 72 = -32, read back as 328.
    const Case cases[] = {{0.0, 320}, {0.25, 340}, {0.5, 0}, {0.75, 20}, {1.0, 40},
                          {1.5, 0},   {2.0, 320},  {2.5, 0}, {3.25, 20}, {3.9, 328}};
    double now = 0;
    for (const Case& c : cases) {
        // The same arrow plays on through the cases, so only the difference is advanced and the
        // times must ascend. The first case advances no frame at all and checks the pose written
        // when the node entered the scene.
        advance(c.at - now);
        now = c.at;
        const float yaw = arrow->localEulerAngles().y;
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LT(yaw, 360.0f);
        // Yaw is compared as an angle because near 0 a tiny negative error reads back as almost
        // 360, which a plain difference would count as a whole turn.
        EXPECT_NEAR(angleDelta(yaw, c.yaw), 0.0f, 0.05f) << "at " << c.at << " s, yaw " << yaw;
    }
}

// The clip gives no length, so it ends at its last key, at 1 s. At 1.25 s "once" stays on the end
// value 10, "loop" is 0.25 s into the next round and gives 2.5, and "pingpong" is 0.25 s into the
// way back, at 0.75 s, and gives 7.5.
TEST_F(AnimatorTest, WrapModesMapTimeIntoTheClip) {
    struct Case {
        const char* wrap;
        float x;
    };
    // Keys 0 -> 10 over one second, sampled 1.25 s after the start.
    const Case cases[] = {{"once", 10.0f}, {"loop", 2.5f}, {"pingpong", 7.5f}};
    for (const Case& c : cases) {
        // The track has no "path", which means the animator's own node, just as an empty path
        // does.
        Node* n =
            spawn({{"name", std::string("Wrap_") + c.wrap},
                   {"components",
                    {{{"type", "Animator"},
                      {"fields",
                       {{"clips",
                         {{{"name", "Move"},
                           {"wrap", c.wrap},
                           {"tracks", {{{"property", "localPosition.x"}, {"keys", {{0, 0}, {1, 10}}}}}}}}},
                        {"defaultClip", "Move"}}}}}}});
        advance(1.25);
        EXPECT_NEAR(n->localPosition().x, c.x, 1e-3f) << c.wrap;
        // Each case takes its node away again, so a single animator is running at a time.
        n->destroyNow();
    }
}

// At half time scale one second of frames moves the clip by 0.5 s, where the sweep is at -40 + 40
// = 0 degrees.
TEST_F(AnimatorTest, AdvancesInGameTime) {
    Node* arrow = spawnArrow();
    host.time().setTimeScale(0.5f);
    advance(1.0);
    EXPECT_NEAR(arrow->get<Animator>()->clipTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(angleDelta(arrow->localEulerAngles().y, 0), 0.0f, 0.05f);
}

// A "Kick" trigger plays a one-shot clip on a child of the animator's node, then the default
// clip takes over again.
class AnimatorTriggerTest : public AnimatorTest {
protected:
    // Sets leg and animator as a side effect, so a test has to call this before it uses either of
    // them.
    Node* spawnKicker(bool hold) {
        Node* n = spawn(kicker(hold));
        leg = n->find("Leg");
        animator = n->get<Animator>();
        return n;
    }
    // Kept apart from spawnKicker so that a test can build a template without putting it in the
    // scene. The two clips drive different values, Idle the scale of the root and KickClip the
    // position of the leg. After a kick Idle therefore leaves the leg where the kick put it, which
    // lets the tests read the kick's final pose.
    static json kicker(bool hold) {
        return {
            {"name", "Kicker"},
            {"children", {{{"name", "Leg"}}}},
            {"components",
             {{{"type", "Animator"},
               {"fields",
                {{"clips",
                  {{{"name", "Idle"},
                    {"loop", true},
                    {"tracks", {{{"property", "localScale"}, {"keys", {{0, {1, 1, 1}}, {1, {1, 2, 1}}}}}}}},
                   {{"name", "KickClip"},
                    {"hold", hold},
                    {"length", 0.5},
                    {"tracks",
                     {{{"path", "Leg"},
                       {"property", "localPosition"},
                       {"keys", {{0, {0, 0, 0}}, {0.5, {0, 2, 4}}}}}}}}}},
                 {"triggers", {{"Kick", "KickClip"}}},
                 {"defaultClip", "Idle"}}}}}}};
    }
    // Borrowed from the scene and null until a test fills them; they dangle once the kicker is
    // destroyed.
    Node* leg = nullptr;
    Animator* animator = nullptr;
};

// The kick lasts 0.5 s. After 0.25 s the leg is halfway at y = 1, and after another 0.3 s the
// clock has passed the end, so Idle has taken over and has run for less than 0.1 s.
TEST_F(AnimatorTriggerTest, OneShotClipReturnsToTheDefaultClip) {
    spawnKicker(false);
    advance(0.3);
    animator->setTrigger("Kick");
    // The switch happens inside setTrigger, with no frame in between.
    EXPECT_EQ(animator->currentClip(), "KickClip");
    advance(0.25);
    EXPECT_EQ(animator->currentClip(), "KickClip");
    EXPECT_NEAR(leg->localPosition().y, 1.0f, 1e-3f);
    advance(0.3);
    EXPECT_EQ(animator->currentClip(), "Idle");
    // The finished clip's last keys were applied before the default clip took over.
    EXPECT_NEAR(leg->localPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(leg->localPosition().z, 4.0f, 1e-5f);
    EXPECT_LT(animator->clipTime(), 0.1f);
}

// A pooled copy, destroyed in the middle of a kick, comes back the same object as a fresh copy
// of its template would be, and plays as one: the default clip from its start, then the kick.
TEST_F(AnimatorTriggerTest, APooledCopyComesBackAsAFreshOne) {
    // The template itself never enters the scene; only copies of it do, so it stays as it was
    // built and can serve as the measure for a fresh copy.
    const auto templ = ls::buildPrefab(kicker(false), "test prefab", registry, resources);
    const ls::Quat none(1, 0, 0, 0);
    Node* n = host.scene().instantiate(resources.pooledCopy(*templ), ls::Vec3(0), none);
    advance(0.3);
    // The copy is taken out of use 0.2 s into the kick, with the leg at y = 0.8 and KickClip
    // current. A reset that forgot the pose, the clip or the clock would show up below.
    n->get<Animator>()->setTrigger("Kick");
    advance(0.2);
    // Kept only to compare addresses later; it must not be dereferenced after the node is
    // destroyed.
    const Animator* used = n->get<Animator>();
    n->destroy();
    // destroy() is deferred, so a frame has to run before the copy is really given up and can be
    // handed out again.
    host.frame(0.05);

    auto copy = resources.pooledCopy(*templ);
    // Proves that the pool handed back the very same object. If it had made a new one, the checks
    // after this would say nothing about reuse, hence the assertion that stops the test.
    ASSERT_EQ(copy->get<Animator>(), used);
    const auto fresh = templ->clone();
    // Comparing the JSON covers everything that is written to a prefab, without listing the fields
    // here.
    EXPECT_EQ(ls::nodeToJson(*copy, *copy), ls::nodeToJson(*fresh, *fresh));
    n = host.scene().instantiate(std::move(copy), ls::Vec3(0), none);
    leg = n->find("Leg");
    animator = n->get<Animator>();
    // Idle has to start from 0 again, so its clock reads 0.25 s. The leg has to be back at the
    // origin, because Idle does not animate it and would not hide a leftover kick pose.
    advance(0.25);
    EXPECT_EQ(animator->currentClip(), "Idle");
    EXPECT_NEAR(animator->clipTime(), 0.25f, 1e-4f);
    EXPECT_EQ(leg->localPosition(), ls::Vec3(0));
    animator->setTrigger("Kick");
    advance(0.25);
    EXPECT_EQ(animator->currentClip(), "KickClip");
    EXPECT_NEAR(leg->localPosition().y, 1.0f, 1e-3f);
}

// With "hold" the clip stays current after its 0.5 s are over, and the default clip does not take
// the animator back.
TEST_F(AnimatorTriggerTest, HeldClipKeepsItsLastPose) {
    spawnKicker(true);
    animator->setTrigger("Kick");
    advance(1.0);
    EXPECT_EQ(animator->currentClip(), "KickClip");
    EXPECT_NEAR(leg->localPosition().y, 2.0f, 1e-5f);
}

// Idle's clock is checked along with its name, since an unknown trigger that restarted the clip
// would leave the name unchanged.
TEST_F(AnimatorTriggerTest, UnknownTriggersAndDisabledAnimatorsIgnoreTriggers) {
    spawnKicker(false);
    advance(0.25);
    animator->setTrigger("Jump");
    EXPECT_EQ(animator->currentClip(), "Idle");
    EXPECT_NEAR(animator->clipTime(), 0.25f, 1e-4f);
    // play reports an unknown clip through its result, whereas setTrigger ignores an unknown name
    // silently.
    EXPECT_FALSE(animator->play("NoSuchClip"));

    // The clip's own name works as a trigger too.
    animator->setTrigger("KickClip");
    EXPECT_EQ(animator->currentClip(), "KickClip");
    advance(0.1);

    // While disabled, the trigger must not restart the kick, so the clock stays at the 0.1 s it
    // had reached.
    animator->setEnabled(false);
    animator->setTrigger("Kick");
    EXPECT_NEAR(animator->clipTime(), 0.1f, 1e-4f);
    // Enabling starts the default clip. Neither the interrupted KickClip nor the trigger given
    // while disabled is resumed.
    animator->setEnabled(true);
    EXPECT_EQ(animator->currentClip(), "Idle");
}

// An animator with nothing playing sits out the frames until a trigger; a held pose is written
// again over whatever else turned the node, and only then.
TEST_F(AnimatorTest, IdleAnimatorWakesOnATriggerAndAHeldPoseIsKept) {
    // This rig has no defaultClip, so nothing plays after the spawn and the animator must not
    // write to the node.
    Node* n = spawn(
        {{"name", "Lever"},
         {"components",
          {{{"type", "Animator"},
            {"fields",
             {{"clips",
               {{{"name", "Tilt"},
                 {"hold", true},
                 {"tracks", {{{"property", "localEulerAngles.x"}, {"keys", {{0, 0}, {0.5, 30}}}}}}}}}}}}}}});
    auto* animator = n->get<Animator>();
    // A value that differs from the clip's first key, so that any write by the idle animator would
    // be noticed.
    n->setLocalEulerAngles({10, 0, 0});
    advance(1.0);
    EXPECT_EQ(animator->currentClip(), "");
    EXPECT_NEAR(n->localEulerAngles().x, 10.0f, 1e-4f);
    animator->setTrigger("Tilt");
    // The trigger writes the first key at once, so the 10 degrees are replaced by 0 before a frame
    // has run. Half of the 0.5 s then gives 15 degrees, and later frames hold 30.
    EXPECT_NEAR(n->localEulerAngles().x, 0.0f, 1e-4f);
    advance(0.25);
    EXPECT_NEAR(animator->clipTime(), 0.25f, 1e-4f);
    EXPECT_NEAR(n->localEulerAngles().x, 15.0f, 1e-3f);
    advance(1.0);
    EXPECT_NEAR(n->localEulerAngles().x, 30.0f, 1e-3f);
    const ls::Quat held = n->localRotation();
    advance(0.1);
    // Compared exactly on purpose: holding a pose must not let the rotation drift by even a
    // rounding error from frame to frame.
    EXPECT_EQ(n->localRotation(), held);
    // The clip animates x alone. The next frame brings x back to 30 and keeps the 45 degrees of
    // yaw that came from outside.
    n->setLocalEulerAngles({0, 45, 0});
    advance(0.05);
    EXPECT_NEAR(n->localEulerAngles().x, 30.0f, 1e-3f);
    EXPECT_NEAR(n->localEulerAngles().y, 45.0f, 1e-3f);
}

// Freezing the arrow for the kick and restarting a camera move by disabling and enabling.
TEST_F(AnimatorTest, DisablingFreezesAndEnablingRestartsTheDefaultClip) {
    // At 0.75 s the yaw is -40 + 60 = 20. Disabling has to stop both the pose and the clock, so a
    // further second of frames changes neither.
    Node* arrow = spawnArrow();
    auto* animator = arrow->get<Animator>();
    advance(0.75);
    animator->setEnabled(false);
    const float frozen = arrow->localEulerAngles().y;
    EXPECT_NEAR(angleDelta(frozen, 20), 0.0f, 0.05f);
    advance(1.0);
    EXPECT_FLOAT_EQ(arrow->localEulerAngles().y, frozen);
    EXPECT_NEAR(animator->clipTime(), 0.75f, 1e-4f);

    // Enabling starts over from 0 instead of going on from 0.75 s, and it writes the first key
    // before any frame runs.
    animator->setEnabled(true);
    EXPECT_EQ(animator->currentClip(), "Sweep");
    EXPECT_FLOAT_EQ(animator->clipTime(), 0.0f);
    EXPECT_NEAR(angleDelta(arrow->localEulerAngles().y, -40), 0.0f, 0.05f);
    advance(0.5);
    EXPECT_NEAR(angleDelta(arrow->localEulerAngles().y, 0), 0.0f, 0.05f);
}

// Birds come with their wing animators disabled; they must not move until enabled.
TEST_F(AnimatorTest, AnimatorDisabledInContentLeavesThePoseAlone) {
    // With the animator disabled from the start, not even the first key may be written, so the 90
    // degrees set from outside last until it is enabled. Enabling then puts the yaw at -40 at
    // once.
    Node* arrow = spawnArrow(false);
    arrow->setLocalEulerAngles({0, 90, 0});
    advance(0.5);
    EXPECT_NEAR(arrow->localEulerAngles().y, 90.0f, 1e-3f);
    arrow->get<Animator>()->setEnabled(true);
    EXPECT_NEAR(angleDelta(arrow->localEulerAngles().y, -40), 0.0f, 0.05f);
}

TEST_F(AnimatorTest, ActiveTrackStepsAndColorTrackInterpolates) {
    // The animator sits on the parent, because the clip switches the Flame node itself off and has
    // to be able to switch it on again. The "active" keys may be booleans or numbers. The
    // three-part "color" track and the "color.a" track share one color without disturbing each
    // other.
    Node* root = spawn(
        {{"name", "Torch"},
         {"children", {{{"name", "Flame"}, {"components", {{{"type", "MeshRenderer"}}}}}}},
         {"components",
          {{{"type", "Animator"},
            {"fields",
             {{"clips",
               {{{"name", "Flicker"},
                 {"hold", true},
                 {"tracks",
                  {{{"path", "Flame"}, {"property", "active"}, {"keys", {{0, false}, {0.5, true}, {1.0, 0}}}},
                   {{"path", "Flame"}, {"property", "color"}, {"keys", {{0, {1, 0, 0}}, {1, {0, 0, 1}}}}},
                   {{"path", "Flame"}, {"property", "color.a"}, {"keys", {{0, 1}, {1, 0}}}}}}}}},
              {"defaultClip", "Flicker"}}}}}}});
    Node* flame = root->find("Flame");
    auto* renderer = flame->get<ls::MeshRenderer>();
    // The first key is applied on entering the scene, so Flame is inactive before the first frame.
    EXPECT_FALSE(flame->activeSelf());
    advance(0.25);
    EXPECT_FALSE(flame->activeSelf());
    // A quarter of the way from red to blue is (0.75, 0, 0.25), and alpha has gone from 1 to 0.75.
    // The color is animated even while the node is inactive.
    EXPECT_NEAR(renderer->color.x, 0.75f, 1e-4f);
    EXPECT_NEAR(renderer->color.y, 0.0f, 1e-4f);
    EXPECT_NEAR(renderer->color.z, 0.25f, 1e-4f);
    EXPECT_NEAR(renderer->color.w, 0.75f, 1e-4f);
    // An active track does not blend. It keeps a key's value until the next key is reached: false
    // up to 0.5 s, true from there, still true at 0.95 s and false again past 1.0 s.
    advance(0.25);
    EXPECT_TRUE(flame->activeSelf());
    advance(0.45);
    EXPECT_TRUE(flame->activeSelf());
    advance(0.1);
    EXPECT_FALSE(flame->activeSelf());
}

// The store swaps the model under an animated node; the clip must find the new one.
TEST_F(AnimatorTest, TracksFollowANodeReplacedUnderTheSamePath) {
    // The track for "Missing/Node" finds no node. It is simply skipped, and the other track of the
    // clip plays on.
    Node* ball =
        spawn({{"name", "Ball"},
               {"children", {{{"name", "Model"}}}},
               {"components",
                {{{"type", "Animator"},
                  {"fields",
                   {{"clips",
                     {{{"name", "Bob"},
                       {"loop", true},
                       {"tracks",
                        {{{"path", "Model"}, {"property", "localPosition.y"}, {"keys", {{0, 0}, {1, 1}}}},
                         {{"path", "Missing/Node"}, {"property", "localScale.x"}, {"keys", {{0, 3}}}}}}}}},
                    {"defaultClip", "Bob"}}}}}}});
    advance(0.25);
    EXPECT_NEAR(ball->find("Model")->localPosition().y, 0.25f, 1e-4f);
    // The old node has to go before the new one is created, so that just one child answers to the
    // path. The clip's clock runs on across the swap, which is why the new node is at 0.5 after
    // the second quarter of a second.
    ball->find("Model")->destroyNow();
    Node* fresh = host.scene().createNode("Model", ball);
    advance(0.25);
    EXPECT_NEAR(fresh->localPosition().y, 0.5f, 1e-4f);
}

// The nodes a track names are kept between frames; every way the tree can put another node under
// the path makes the clip find that one.
TEST_F(AnimatorTest, TracksFollowWhateverNodeTheTreeNowHasUnderThePath) {
    // Each change takes the old node out of the path "Model" in its own way and leaves that name
    // free for a new node.
    struct Case {
        const char* how;
        std::function<void(Node* ball, Node* old)> change;
    };
    const Case cases[] = {
        {"renamed away", [](Node*, Node* old) { old->setName("Old"); }},
        {"moved elsewhere", [this](Node*, Node* old) { old->setParent(host.scene().createNode("Shelf")); }},
        {"deferred destroy",
         [this](Node*, Node* old) {
             // destroy() only marks the node; flushing carries it out right here, without a frame
             // that would also advance the clip.
             old->destroy();
             host.scene().flushDestroys();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Node* ball = spawn(
            {{"name", "Ball"},
             {"children", {{{"name", "Model"}}}},
             {"components",
              {{{"type", "Animator"},
                {"fields",
                 {{"clips",
                   {{{"name", "Bob"},
                     {"loop", true},
                     {"tracks",
                      {{{"path", "Model"}, {"property", "localPosition.y"}, {"keys", {{0, 0}, {1, 1}}}}}}}}},
                  {"defaultClip", "Bob"}}}}}}});
        advance(0.25);
        Node* old = ball->find("Model");
        c.change(ball, old);
        // Created after the change, so the path is empty for a moment and then leads to a node the
        // clip has not seen before.
        Node* fresh = host.scene().createNode("Model", ball);
        advance(0.25);
        EXPECT_NEAR(fresh->localPosition().y, 0.5f, 1e-4f);
        // The node that left the path keeps the pose it had.
        if (Node* gone = ball->find("Old")) {
            // Only the renamed node is still found below the ball. It was at 0.25 when it left the
            // path, and the further 0.25 s of the clip must not reach it.
            EXPECT_NEAR(gone->localPosition().y, 0.25f, 1e-4f);
        }
        ball->destroyNow();
    }
}

// A track of one angle keeps the other two as it wrote them, and takes them from the node again
// once something else turned it.
TEST_F(AnimatorTest, AnglesATrackLeavesAloneFollowWhatElseTurnedTheNode) {
    Node* arrow = spawnArrow();
    // The sweep animates y alone, so the z given here has to survive while y is written every
    // frame.
    arrow->setLocalEulerAngles({0, 0, 15});
    advance(0.5);
    EXPECT_NEAR(arrow->localEulerAngles().z, 15.0f, 1e-3f);
    // A second outside turn changes x as well. The animator has to take up 30 and 15 from the node
    // instead of writing back the angles it remembered, while y goes on with the clip: 20 degrees
    // at 0.75 s.
    arrow->setLocalEulerAngles({30, 0, 15});
    advance(0.25);
    const ls::Vec3 e = arrow->localEulerAngles();
    EXPECT_NEAR(e.x, 30.0f, 1e-3f);
    EXPECT_NEAR(e.z, 15.0f, 1e-3f);
    EXPECT_NEAR(angleDelta(e.y, 20), 0.0f, 0.05f);
}

// Copies of a template share its clips; a fault in them is still reported by the copy, naming
// the copy's own node.
TEST_F(AnimatorTest, CopiesOfATemplatePlayItsClipsAndReportItsFaultsAsTheirOwn) {
    // Two copies of one template play side by side, and each has to turn its own node. Half a
    // second into a one-second turn of 90 degrees gives 45 for both.
    auto good = ls::buildPrefab(
        {{"name", "Arrow"},
         {"components",
          {{{"type", "Animator"},
            {"fields",
             {{"clips",
               {{{"name", "Sweep"},
                 {"loop", true},
                 {"tracks",
                  {{{"path", ""}, {"property", "localEulerAngles.y"}, {"keys", {{0, 0}, {1, 90}}}}}}}}},
              {"defaultClip", "Sweep"}}}}}}},
        "test prefab", registry, resources);
    Node* a = host.scene().instantiate(*good);
    Node* b = host.scene().instantiate(*good);
    advance(0.5);
    EXPECT_NEAR(a->localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(b->localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_EQ(b->get<Animator>()->currentClip(), "Sweep");
    // A copy written back as a prefab carries the clips it shares.
    EXPECT_THAT(ls::nodeToJson(*b, *b).dump(), ::testing::HasSubstr("localEulerAngles.y"));

    // The prefab names a default clip but has no clips. Building it passes, as the fault is
    // reported only when a copy enters the scene.
    auto bad = ls::buildPrefab(
        {{"name", "Arrow"}, {"components", {{{"type", "Animator"}, {"fields", {{"defaultClip", "Sweep"}}}}}}},
        "test prefab", registry, resources);
    // A parent with a name of its own shows that the message gives the full path of the copy,
    // which the template could not know.
    Node* holder = host.scene().createNode("Holder");
    try {
        host.scene().instantiate(*bad, holder);
        // Reached only if instantiate did not throw; without it a missing error would let the test
        // pass.
        ADD_FAILURE() << "no error for a default clip that does not exist";
    } catch (const ls::AssetError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("node 'Holder/Arrow' Animator"));
    }
}

// Copies of a live animated node (trees, birds) must drive their own nodes, not the original's.
TEST_F(AnimatorTest, CopyAnimatesItsOwnNodes) {
    // The original is stopped and turned to 90 degrees, so any write by the copy's animator to the
    // wrong node would be seen. The copy starts its clip at 0 and not at the original's 0.5 s:
    // after 0.25 s it is at -20, where a carried-over clock would give 20.
    Node* original = spawnArrow();
    advance(0.5);
    original->get<Animator>()->setEnabled(false);
    original->setLocalEulerAngles({0, 90, 0});
    Node* copy = host.scene().instantiate(*original);
    copy->get<Animator>()->setEnabled(true);
    advance(0.25);
    EXPECT_NEAR(original->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(angleDelta(copy->localEulerAngles().y, -20), 0.0f, 0.05f);
}

TEST_F(AnimatorTest, MalformedClipDataNamesTheNodeAndTheFault) {
    // A valid track for the cases whose fault lies elsewhere, so that the fault under test is the
    // only one present.
    const json goodTrack = {{"property", "localPosition.x"}, {"keys", {{0, 0}, {1, 1}}}};
    struct Case {
        json fields;
        const char* fault;
    };
    // Each entry holds the animator's fields with one fault and a part of the message it must
    // produce. The misspelt "propery" is intended, as is the track given twice.
    const Case cases[] = {
        {{{"clips", {{{"name", "A"}, {"tracks", {{{"property", "localPosition.w"}, {"keys", {{0, 0}}}}}}}}}},
         "unknown property 'localPosition.w'"},
        {{{"clips",
           {{{"name", "A"}, {"tracks", {{{"property", "localPosition.x"}, {"keys", {{1, 0}, {0.5, 1}}}}}}}}}},
         "comes before the previous key"},
        {{{"clips", {{{"name", "A"}, {"tracks", {{{"property", "localPosition"}, {"keys", {{0, 5}}}}}}}}}},
         "[time, [x, y, z]]"},
        {{{"clips",
           {{{"name", "A"}, {"tracks", {{{"property", "localScale.x"}, {"keys", json::array()}}}}}}}},
         "non-empty list of \"keys\""},
        {{{"clips", {{{"name", "A"}, {"tracks", {{{"propery", "localScale.x"}, {"keys", {{0, 1}}}}}}}}}},
         "unknown key 'propery'"},
        {{{"clips", {{{"name", "A"}, {"tracks", {goodTrack}}}}}, {"triggers", {{"Kick", "B"}}}},
         "trigger 'Kick' names clip 'B'"},
        {{{"clips", {{{"name", "A"}, {"tracks", {goodTrack}}}}}, {"defaultClip", "Sweep"}},
         "defaultClip 'Sweep' names no clip"},
        {{{"clips", {{{"name", "A"}, {"loop", "yes"}, {"tracks", {goodTrack}}}}}},
         "\"loop\" must be true or false"},
        {{{"clips", {{{"name", "A"}, {"tracks", {goodTrack, goodTrack}}}}}}, "already animates"},
        {{{"clips", {{{"name", "A"}, {"tracks", {goodTrack}}}, {{"name", "A"}, {"tracks", {goodTrack}}}}}},
         "two clips are named 'A'"},
    };
    Node* holder = host.scene().createNode("Holder");
    for (const Case& c : cases) {
        json prefab = {{"name", "Arrow"}, {"components", {{{"type", "Animator"}, {"fields", c.fields}}}}};
        // Built outside the try block: building must accept these fields, and the error has to
        // come from adopting the node.
        auto node = ls::buildPrefab(prefab, "test prefab", registry, resources);
        try {
            host.scene().adopt(std::move(node), holder);
            ADD_FAILURE() << "no error for: " << c.fault;
        } catch (const ls::AssetError& e) {
            // The message is checked for both the node's path under its new parent and the fault
            // itself, since either alone would not lead a content author to the mistake.
            EXPECT_THAT(e.what(), ::testing::HasSubstr("node 'Holder/Arrow' Animator")) << c.fault;
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.fault));
        }
        while (holder->childCount() > 0) holder->child(0)->destroyNow();
    }
}

// Poses a clip computes are owed to their nodes and written when something reads or writes them.
// A host that reads every node after every frame, as drawing does, and one that reads nothing but
// what a test pokes at must end with the same numbers to the bit: through a one-shot clip and the
// return to the default one, writes from outside to values a clip leaves alone and to values it
// animates, a track's node renamed away and back, a destroyed target and a copy of the rig.
TEST(AnimatorOwedPoses, NodesReadLateEndAsNodesReadEveryFrame) {
    // Tracks sit at several depths, and Finger and Tip have offsets but no position track, so
    // their world positions depend on the poses owed to the nodes above them. The 1.3 s length is
    // no multiple of the frame used below, so frames mostly fall between keys. Wave animates an
    // angle of Arm that Idle leaves alone, as well as a color and an active flag.
    const json rig = {
        {"name", "Rig"},
        {"children",
         {{{"name", "Arm"},
           {"children",
            {{{"name", "Hand"},
              {"components", {{{"type", "MeshRenderer"}}}},
              {"children", {{{"name", "Finger"}, {"position", {0.5, 0, 0}}}}}}}}},
          {{"name", "Tail"}, {"children", {{{"name", "Tip"}, {"position", {0, 0, -1}}}}}}}},
        {"components",
         {{{"type", "Animator"},
           {"fields",
            {{"clips",
              {{{"name", "Idle"},
                {"loop", true},
                {"length", 1.3},
                {"tracks",
                 {{{"path", ""}, {"property", "localPosition.x"}, {"keys", {{0, 0}, {1.3, 3}}}},
                  {{"path", "Arm"}, {"property", "localPosition.y"}, {"keys", {{0, 0}, {0.65, 2}, {1.3, 0}}}},
                  {{"path", "Arm"},
                   {"property", "localEulerAngles.z"},
                   {"keys", {{0, -30}, {0.65, 30}, {1.3, -30}}}},
                  {{"path", "Arm/Hand"},
                   {"property", "localScale"},
                   {"keys", {{0, {1, 1, 1}}, {1.3, {2, 0.5, 1}}}}},
                  {{"path", "Tail"},
                   {"property", "localEulerAngles"},
                   {"keys", {{0, {0, 0, 0}}, {1.3, {10, 200, 30}}}}}}}},
               {{"name", "Wave"},
                {"length", 0.5},
                {"tracks",
                 {{{"path", "Arm"}, {"property", "localEulerAngles.x"}, {"keys", {{0, 0}, {0.5, 45}}}},
                  {{"path", "Arm/Hand"}, {"property", "color"}, {"keys", {{0, {1, 0, 0}}, {0.5, {0, 1, 0}}}}},
                  {{"path", "Tail/Tip"}, {"property", "active"}, {"keys", {{0, false}, {0.4, true}}}}}}}}},
             {"defaultClip", "Idle"},
             {"triggers", {{"Wave", "Wave"}}}}}}}}};

    // One complete run in a host of its own, so the two runs share nothing but the rig's JSON.
    // Apart from the flag they do exactly the same things in the same frames.
    auto play = [&rig](bool readEveryFrame) {
        ls::Host host;
        ls::Resources& resources = ls::Assets::install(host).resources();
        ls::ComponentRegistry registry;
        ls::registerAnimComponents(registry);
        ls::registerRenderComponents(registry);
        Node* root = host.scene().adopt(ls::buildPrefab(rig, "test prefab", registry, resources));
        Node* copy = nullptr;
        std::vector<float> seen;
        // A std::function because the lambda calls itself for the children. It reads local and
        // world values alike, as a world value also needs the poses of all parents to be written.
        std::function<void(const Node&, std::vector<float>&)> read = [&](const Node& n,
                                                                         std::vector<float>& out) {
            const ls::Vec3 lp = n.localPosition(), sc = n.localScale(), p = n.position(), s = n.lossyScale();
            const ls::Quat lr = n.localRotation(), r = n.rotation();
            out.insert(out.end(), {lp.x, lp.y, lp.z, lr.w, lr.x, lr.y, lr.z, sc.x, sc.y, sc.z});
            out.insert(out.end(), {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z});
            if (auto* m = n.get<ls::MeshRenderer>())
                out.insert(out.end(), {m->color.x, m->color.y, m->color.z});
            out.push_back(n.activeSelf() ? 1.0f : 0.0f);
            for (auto& c : n.children()) read(*c, out);
        };
        // The 160 frames cover 5.92 s, several rounds of Idle. The changes are made after the
        // frame, at a moment when poses may still be owed.
        for (int frame = 0; frame < 160; ++frame) {
            host.frame(0.037);
            // Wave lasts 0.5 s, about 14 frames, so Idle is back before the next change at frame
            // 40.
            if (frame == 20) root->get<Animator>()->setTrigger("Wave");
            // Idle animates only y of this position. The x of 5 has to stay, while y is
            // overwritten by the next frame.
            if (frame == 40) root->find("Arm")->setLocalPosition(ls::Vec3(5, 0, 0));
            // All three angles of Tail are animated, so this write is replaced by the next frame.
            if (frame == 50) root->find("Tail")->setLocalEulerAngles(ls::Vec3(0, 90, 0));
            // A single world read deep in the tree, also in the run that otherwise reads nothing.
            // It forces out the poses owed along that one branch while the rest stay owed.
            if (frame == 60) seen.push_back(root->find("Arm/Hand/Finger")->position().y);
            // For ten frames the tracks for "Arm/Hand" have no node; then the old name returns and
            // they must find it again.
            if (frame == 70) root->find("Arm/Hand")->setName("Palm");
            if (frame == 80) root->find("Arm/Palm")->setName("Hand");
            // Copied while poses may be owed to the original, so the copy has to start from the
            // right values in both runs.
            if (frame == 90) copy = host.scene().instantiate(*root);
            // Only the original loses its tail, so the second Wave finds no node for "Tail/Tip",
            // while the copy keeps both nodes.
            if (frame == 100) root->find("Tail")->destroy();
            if (frame == 110) root->get<Animator>()->setTrigger("Wave");
            if (readEveryFrame) {
                // The values are thrown away; what counts is that reading them makes the owed
                // poses be written.
                std::vector<float> ignored;
                read(*root, ignored);
                if (copy) read(*copy, ignored);
            }
        }
        read(*root, seen);
        // The copy was made at frame 90, so the pointer is set by now.
        read(*copy, seen);
        return seen;
    };
    const std::vector<float> everyFrame = play(true), late = play(false);
    ASSERT_EQ(everyFrame.size(), late.size());
    // Guards against a comparison of next to nothing. Each node gives 21 values, and a renderer
    // adds 3.
    ASSERT_GT(everyFrame.size(), 50u);
    // Bits are compared because == would accept 0.0 for -0.0 and would reject two identical NaNs.
    for (size_t i = 0; i < late.size(); ++i)
        EXPECT_EQ(std::memcmp(&everyFrame[i], &late[i], sizeof(float)), 0)
            << "value " << i << ": " << everyFrame[i] << " read every frame, " << late[i] << " read late";
}

}  // namespace
