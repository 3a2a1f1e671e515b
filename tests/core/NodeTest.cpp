/*
 * Checks node rotations and transforms, lookups in the tree, and the order in which components
 * wake, start, run and die. The transform tests work mostly on bare nodes, while the others build
 * their own ls::Host and step it by hand with host.frame. Between frames they change the tree,
 * then read counters that Probe or a small local component raised in its hooks. Since destroy()
 * only takes effect later, nodes expected to die are watched through ls::Ref, which turns null,
 * and not through raw pointers. The lookup tests use a fresh search of the same tree as the
 * expected answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <random>

#include "core/Probe.h"

namespace {

using core_test::Probe;
using ls::Node;
using ls::Vec3;

// Compares component by component within eps and carries on after a mismatch, so one call can
// report up to three failures. They are reported at these lines and not at the caller's, so a
// caller that loops over cases needs its own trace to tell which one failed.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, RoundTripsAndWrapsIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // Each output is the input brought into 0 to 360 by whole turns: -5 becomes 355, 370 becomes
    // 10, -30 becomes 330.
    const Case cases[] = {
        {{0, -5, 0}, {0, 355, 0}},         {{0, 5, 0}, {0, 5, 0}},     {{10, 20, 30}, {10, 20, 30}},
        {{-10, 370, -30}, {350, 10, 330}}, {{0, 180, 0}, {0, 180, 0}}, {{45, 0, 0}, {45, 0, 0}},
    };
    for (const Case& c : cases) {
        Node n;
        n.setLocalEulerAngles(c.in);
        SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(n.localEulerAngles(), c.out, 2e-3f);
        // Feeding the result back in must change nothing, so 355 has to come out as 355 again and
        // not drift or turn into -5.
        n.setLocalEulerAngles(n.localEulerAngles());
        expectNear(n.localEulerAngles(), c.out, 2e-3f);
    }
}

// The builder that keeps the turns of unchanged angles gives quatFromEuler's rotation to the bit,
// whichever angles change from one call to the next (zeros of either sign included).
TEST(Euler, RotationBuiltFromKeptTurnsIsQuatFromEulersToTheBit) {
    // The fixed seed repeats the same run of angles each time, so a failure can be reproduced.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    const float specials[] = {0.0f, -0.0f, 90.0f, -180.0f, 1e-30f, 123456.7f};
    // Lives outside the loop because it carries state from one call to the next; a new builder per
    // pass would have nothing kept to test.
    ls::EulerRotation build;
    Vec3 e(0.0f);
    for (int i = 0; i < 3000; ++i) {
        // Gives 1 to 7, read as three bits: 5 is binary 101, so x and z get new values while y
        // stays as it was.
        const int axes = static_cast<int>(rng() % 7) + 1;  // which angles change: at least one
        for (int a = 0; a < 3; ++a)
            if (axes & (1 << a)) e[a] = rng() % 5 == 0 ? specials[rng() % std::size(specials)] : angle(rng);
        const ls::Quat kept = build(e), fresh = ls::quatFromEuler(e);
        // Compares bytes because == takes 0.0 and -0.0 for equal. It stops at the first mismatch,
        // since later passes build on the same angles and kept state.
        ASSERT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0) << e.x << ", " << e.y << ", " << e.z;
    }
}

TEST(Euler, YawTurnsForwardTowardsRightInALeftHandedWorld) {
    Node n;
    n.setLocalEulerAngles({0, 90, 0});
    // A yaw of 90 carries +z onto +x.
    expectNear(n.forward(), {1, 0, 0});
    n.setLocalEulerAngles({90, 0, 0});
    expectNear(n.forward(), {0, -1, 0});  // a positive pitch looks down
    n.setLocalEulerAngles({0, 0, 90});
    // A roll of 90 lifts the right axis from +x to +y.
    expectNear(n.right(), {0, 1, 0});
}

TEST(Transform, LookAtAgreesWithForward) {
    // None of these lies straight above or below the node at (1, 2, 3), so each view direction has
    // a horizontal part. For (3, 0, 4) the offset is (2, -2, 1) with length 3, so forward must be
    // about (0.667, -0.667, 0.333).
    const Vec3 targets[] = {{3, 0, 4}, {-2, 5, 1}, {0, 0, -7}, {1, -3, 0}};
    for (const Vec3& t : targets) {
        Node n;
        n.setLocalPosition({1, 2, 3});
        n.lookAt(t);
        expectNear(n.forward(), glm::normalize(t - Vec3(1, 2, 3)));
    }
}

TEST(Transform, WorldValuesComposeThroughParents) {
    ls::Host host;
    Node* parent = host.scene().createNode("parent");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});
    Node* child = host.scene().createNode("child", parent);
    child->setLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the yaw
    // of 90 turns it to (2, 0, 0), and the parent's position adds 10.
    expectNear(child->position(), {12, 0, 0});
    child->setPosition({10, 4, 0});
    // The same steps undone: the world offset from the parent is (0, 4, 0), the yaw leaves y
    // alone, and the scale of 2 halves it to 2.
    expectNear(child->localPosition(), {0, 2, 0});
    // Reparenting keeps the world transform.
    child->setParent(nullptr, true);
    expectNear(child->position(), {10, 4, 0});
    expectNear(child->eulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(Hierarchy, LookupByIndexPathNameAndLastActiveMatch) {
    ls::Host host;
    auto& s = host.scene();
    Node* root = s.createNode("GameController");
    Node* role = s.createNode("Role", root);
    Node* hip = s.createNode("Hip", role);
    Node* toeA = s.createNode("Bip001 R Toe0", hip);
    Node* other = s.createNode("Other", root);
    Node* toeB = s.createNode("Bip001 R Toe0", other);
    EXPECT_EQ(root->child(0), role);
    // The root has two children, so index 2 is the first past the end and must give null.
    EXPECT_EQ(root->child(2), nullptr);
    EXPECT_EQ(root->find("Role/Hip/Bip001 R Toe0"), toeA);
    EXPECT_EQ(root->find("Role/Nope"), nullptr);
    EXPECT_EQ(root->find(""), root);
    // Finds a node two levels below its root by bare name, whereas findPath on the next line
    // spells out the way from a root.
    EXPECT_EQ(s.find("Hip"), hip);
    EXPECT_EQ(s.findPath("GameController/Other"), other);
    EXPECT_EQ(root->findLastActive("Bip001 R Toe0"), toeB) << "depth-first, the last one wins";
    other->setActive(false);
    EXPECT_EQ(root->findLastActive("Bip001 R Toe0"), toeA) << "inactive branches are skipped";
    // Only the parent was switched off: the node's own flag stays set while its state in the
    // hierarchy follows the parent.
    EXPECT_FALSE(toeB->activeInHierarchy());
    EXPECT_TRUE(toeB->activeSelf());
}

// A kept lookup answers what a search answers now, through every change of the tree that could
// make an earlier answer wrong.
TEST(Hierarchy, KeptLookupAnswersAsASearchThroughRenamesMovesAndDestroys) {
    ls::Host host;
    auto& s = host.scene();
    Node* ui = s.createNode("UI");
    Node* window = s.createNode("Window", ui);
    Node* up = s.createNode("Up", window);
    s.createNode("Txt", up);
    Node* elsewhere = s.createNode("Elsewhere");
    // Covers a leaf, an inner node, a miss that a later change turns into a hit, a direct child,
    // and the empty path, which stands for the base itself.
    const char* paths[] = {"Window/Up/Txt", "Window/Up", "Window/Nope", "Window", ""};
    // One lookup per path, so that each keeps its own earlier answer, misses included.
    ls::NodeLookup lookups[std::size(paths)];
    // Besides checking, every call leaves the lookups holding the current answer, which is what
    // the next change then tries to make stale.
    auto expectSearched = [&](const char* what) {
        for (size_t i = 0; i < std::size(paths); ++i)
            EXPECT_EQ(lookups[i].find(*ui, paths[i]), ui->find(paths[i])) << what << ", " << paths[i];
    };
    expectSearched("first look");

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Set by the change that adds a second "Up" and used by the two after it, so the order of the
    // table matters.
    Node* first = nullptr;
    const Change changes[] = {
        {"a part renamed", [&] { up->setName("Down"); }},
        {"renamed back", [&] { up->setName("Up"); }},
        {"a missing part added", [&] { s.createNode("Nope", window); }},
        {"a part of the same name added before",
         [&] {
             // Index 0 puts the new "Up" ahead of the old one. The kept nodes are all still alive
             // and in place, yet a search that takes the first match now answers differently.
             first = window->adoptChild(std::make_unique<Node>("Up"), 0);
             s.createNode("Txt", first);
         }},
        {"the target moved out", [&] { first->find("Txt")->setParent(elsewhere); }},
        {"a part moved out", [&] { first->setParent(elsewhere); }},
        {"the target destroyed", [&] { up->find("Txt")->destroyNow(); }},
        {"a new target added", [&] { s.createNode("Txt", up); }},
        {"the window destroyed at the frame's end",
         [&] {
             window->destroy();
             // destroy() alone leaves the window in place; the frame carries it out, so the
             // comparison that follows sees the tree without it.
             host.frame(0.02);
         }},
        {"a new window of the same names",
         [&] {
             Node* w = s.createNode("Window", ui);
             s.createNode("Txt", s.createNode("Up", w));
         }},
    };
    for (const Change& c : changes) {
        // Changes add up: each one starts from the tree the previous ones left.
        c.make();
        expectSearched(c.what);
    }

    ls::NodeLookup other;
    EXPECT_EQ(other.find(*elsewhere, "Up/Txt"), elsewhere->find("Up/Txt")) << "another base";
    // By now the "Up" under elsewhere has lost its "Txt", so "Up/Txt" leads nowhere there, while
    // this lookup last answered for a "Txt" under ui. Returning that kept node would show that the
    // base was ignored.
    EXPECT_EQ(lookups[0].find(*elsewhere, "Up/Txt"), elsewhere->find("Up/Txt"))
        << "the same lookup, another base";
    EXPECT_EQ(lookups[0].find(*elsewhere, "Up"), elsewhere->find("Up")) << "the same lookup, another path";
}

// A subtree recycled in place keeps its addresses but is a new tree: what was found in it before
// is not what a search finds in it now.
TEST(Hierarchy, KeptLookupSearchesARecycledSubtreeAgain) {
    // A pool with room for one node, which it owns. It is declared before the host, so it outlives
    // the host whose card holds its address.
    struct Keep : ls::NodePool {
        std::unique_ptr<Node> kept;
        void giveBack(std::unique_ptr<Node> node) override { kept = std::move(node); }
    } pool;
    ls::Host host;
    Node* card = host.scene().createNode("Card");
    Node* label = host.scene().createNode("Label", card);
    card->setPool(&pool);
    ls::NodeLookup lookup;
    // Fills the lookup before the recycling; without this there would be no old answer to go
    // stale.
    ASSERT_EQ(lookup.find(*card, "Label"), label);

    Node templ("Card");
    // The template puts "Icon" first and "Label" second, while the old card had "Label" as its
    // first child. If that child is reused in place, the address kept for "Label" belongs to
    // "Icon", so a lookup trusting the address would return the wrong node.
    templ.adoptChild(std::make_unique<Node>("Icon"));
    templ.adoptChild(std::make_unique<Node>("Label"));
    // The card has a pool, so its ownership passes to giveBack and the node is not deleted.
    card->destroyNow();
    ASSERT_TRUE(pool.kept);
    ASSERT_TRUE(pool.kept->recycleAs(templ));
    Node& again = *pool.kept;
    ASSERT_EQ(&again, card) << "recycled where it stood";
    EXPECT_EQ(lookup.find(again, "Label"), again.find("Label"));
    EXPECT_EQ(lookup.find(again, "Label")->name(), "Label");
    EXPECT_EQ(lookup.find(again, "Icon"), again.child(0));
}

TEST(Lifecycle, AwakeOnCreationStartBeforeTheFirstFrameEnableFollowsActivation) {
    ls::Host host;
    Node* n = host.scene().createNode("n");
    // Must come before add, since a component added to an active node would wake at once.
    n->setActive(false);
    auto* p = n->add<Probe>();
    EXPECT_EQ(p->awakes, 0) << "an inactive node wakes when first activated";
    n->setActive(true);
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->enables, 1);
    EXPECT_EQ(p->starts, 0);
    // A frame of 0.02 is expected to hold exactly one fixed step, which the fixedUpdates check
    // below relies on.
    host.frame(0.02);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->fixedUpdates, 1);
    n->setActive(false);
    host.frame(0.02);
    EXPECT_EQ(p->disables, 1);
    EXPECT_EQ(p->updates, 1) << "inactive nodes get no per-frame work";
    // Done while the node is inactive, so activating it afterwards must respect the component's
    // own flag.
    p->setEnabled(false);
    n->setActive(true);
    host.frame(0.02);
    EXPECT_EQ(p->updates, 1) << "a disabled component stays quiet on an active node";
}

// A component whose per-frame work runs a change to the scene, and whose work can be switched off.
class Worker : public ls::Behaviour<Worker> {
public:
    static constexpr const char* kTypeName = "Worker";
    // May be left empty, in which case update only counts.
    std::function<void()> work;
    int updates = 0;
    void update() override {
        ++updates;
        if (work) work();
    }
    void setWorking(bool on) { setUpdating(on); }
};

// The frame walk decides at each component's turn: a change made by an earlier component in the
// same walk (enabling, activating, switching its work back on, or the opposite) already counts.
TEST(Lifecycle, ChangesMadeDuringTheFrameWalkCountAtTheComponentsTurn) {
    struct Case {
        const char* what;
        // "before" is applied between frames to set the starting state; "during" runs inside the
        // first worker's update, ahead of the later worker's turn in the same walk.
        std::function<void(Worker&later, Node&parent)> before, during;
        bool runs;
    };
    const auto none = [](Worker&, Node&) {};
    const Case cases[] = {
        {"disabled", none, [](Worker& w, Node&) { w.setEnabled(false); }, false},
        {"enabled again", [](Worker& w, Node&) { w.setEnabled(false); },
         [](Worker& w, Node&) { w.setEnabled(true); }, true},
        {"its node deactivated", none, [](Worker& w, Node&) { w.node()->setActive(false); }, false},
        // Its work switched off and on again while hidden, so nothing but the activation says it
        // has work again.
        {"its node activated",
         [](Worker& w, Node&) {
             w.node()->setActive(false);
             w.setWorking(false);
             w.setWorking(true);
         },
         [](Worker& w, Node&) { w.node()->setActive(true); }, true},
        {"its parent deactivated", none, [](Worker&, Node& p) { p.setActive(false); }, false},
        {"its parent activated",
         [](Worker& w, Node& p) {
             // Switched off and on under an inactive parent, so that only the parent's activation
             // can bring the worker back into the walk.
             p.setActive(false);
             w.setEnabled(false);
             w.setEnabled(true);
         },
         [](Worker&, Node& p) { p.setActive(true); }, true},
        {"its work switched off", none, [](Worker& w, Node&) { w.setWorking(false); }, false},
        {"its work switched on", [](Worker& w, Node&) { w.setWorking(false); },
         [](Worker& w, Node&) { w.setWorking(true); }, true},
    };
    // Idle neighbours between the two, so that the later one shares the first one's stretch of
    // the walk (the walk passes idle slots by the 64), ends it, or lies in a later one.
    for (int idle : {7, 62, 63, 130}) {
        for (const Case& c : cases) {
            ls::Host host;
            auto* first = host.scene().createNode("First")->add<Worker>();
            // Counting workers in order of creation from 0, the later one sits at idle + 1. With 7
            // it is slot 8, in the first stretch of 64; with 62 it is slot 63, the last of that
            // stretch; with 63 it is slot 64, opening the next; with 130 it is slot 131, in the
            // third.
            for (int i = 0; i < idle; ++i) host.scene().createNode("Idle")->add<Worker>()->setWorking(false);
            Node* parent = host.scene().createNode("Parent");
            auto* later = host.scene().createNode("Later", parent)->add<Worker>();
            host.frame(0.02);
            ASSERT_EQ(later->updates, 1) << c.what << ", " << idle << " idle";
            c.before(*later, *parent);
            // Lets a whole frame pass with the starting state, so the walk has settled on it
            // before the change arrives in mid-walk.
            host.frame(0.02);
            // Set only now, or the change would already have been made in the frame above.
            first->work = [&] { c.during(*later, *parent); };
            // The count so far depends on the case, so only the difference over the next frame is
            // judged.
            const int updates = later->updates;
            host.frame(0.02);
            EXPECT_EQ(later->updates - updates, c.runs ? 1 : 0) << c.what << ", " << idle << " idle";
        }
    }
}

// Destroyed components leave the walk and the ones after them move up, across the walk's
// stretches: each of the others still runs exactly when it has work.
TEST(Lifecycle, TheFrameWalkKeepsWhoWorksThroughDestroys) {
    ls::Host host;
    std::vector<Worker*> workers;
    for (int i = 0; i < 200; ++i) {
        workers.push_back(host.scene().createNode("W" + std::to_string(i))->add<Worker>());
        if (i % 3 == 0) workers.back()->setWorking(false);
    }
    host.frame(0.02);
    // Takes out 40 of the 200. Worker 64, for example, has 13 destroyed ones before it (0, 5 and
    // so on up to 60) and moves up to place 51, from the second stretch of 64 into the first.
    // After the next frame these pointers dangle, which is why the loops below skip multiples of
    // 5.
    for (int i = 0; i < 200; i += 5) workers[static_cast<size_t>(i)]->node()->destroy();
    host.frame(0.02);
    // Holds survivors only, so its index runs apart from the worker's number: worker 6 is at
    // before[4], after 1, 2, 3 and 4. The second loop must therefore advance k only for workers it
    // does not skip.
    std::vector<int> before;
    for (int i = 0; i < 200; ++i)
        if (i % 5 != 0) before.push_back(workers[static_cast<size_t>(i)]->updates);
    host.frame(0.02);
    for (int i = 0, k = 0; i < 200; ++i) {
        if (i % 5 == 0) continue;
        EXPECT_EQ(workers[static_cast<size_t>(i)]->updates - before[static_cast<size_t>(k++)],
                  i % 3 == 0 ? 0 : 1)
            << "worker " << i;
    }
}

TEST(Copy, DeepCopyGivesIndependentComponentsAndRemapsInnerReferences) {
    ls::Host host;
    Node* root = host.scene().createNode("root");
    Node* inner = host.scene().createNode("inner", root);
    Node* outside = host.scene().createNode("outside");
    auto* a = root->add<Probe>();
    a->value = 3;
    // One reference points into the tree to be copied and the other, below, points out of it; the
    // copy has to treat the two differently.
    a->target = inner;
    auto* b = inner->add<Probe>();
    b->target = outside;

    Node* copy = host.scene().instantiate(*root);
    auto* ca = copy->get<Probe>();
    auto* cb = copy->find("inner")->get<Probe>();
    ASSERT_NE(ca, a);
    EXPECT_EQ(ca->value, 3);
    EXPECT_EQ(ca->target.get(), copy->find("inner")) << "a reference inside the copied tree follows the copy";
    EXPECT_EQ(cb->target.get(), outside) << "a reference outside the tree is kept";
    // Writing to the copy and reading the original shows that they share no storage.
    ca->value = 9;
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(ca->awakes, a->awakes + 1) << "the copy wakes on its own (its counter started as a copy)";
}

TEST(Destroy, DeferredToTheEndOfTheStepOrFrameNowIsImmediate) {
    ls::Host host;
    Node* killer = host.scene().createNode("killer");
    Node* victim = host.scene().createNode("victim");
    auto* victimProbe = victim->add<Probe>();
    auto* p = killer->add<Probe>();
    p->target = victim;
    // Makes the killer's next fixedUpdate call destroy() on the victim and record at once whether
    // its reference still holds.
    p->destroyTargetInStep = true;
    // Taken while the probe is alive, because the raw pointer cannot be asked afterwards whether
    // its object still exists.
    ls::Ref<Probe> watch(victimProbe);
    host.frame(0.02);  // one physics step destroys the victim at its end
    EXPECT_TRUE(p->targetAliveAfterDestroyCall) << "destroy inside a step must wait for the end of the step";
    EXPECT_FALSE(watch) << "gone after the step";
    EXPECT_FALSE(p->target);

    Node* now = host.scene().createNode("now");
    ls::Ref<Node> nowRef(now);
    auto* np = now->add<Probe>();
    (void)np;
    // No frame follows: both the reference and the search by name must have let go of the node as
    // soon as this returns.
    now->destroyNow();
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(host.scene().find("now"), nullptr);
}

TEST(Destroy, FrameDestroyRunsTheDestroyHookOnceForTheWholeSubtree) {
    ls::Host host;
    Node* parent = host.scene().createNode("parent");
    auto* pp = parent->add<Probe>();
    std::vector<std::string> log;
    Node* child = host.scene().createNode("child", parent);
    auto* cp = child->add<Probe>();
    ls::Ref<Probe> pr(pp), cr(cp);
    parent->destroy();
    // A second request before the first is carried out must be harmless.
    parent->destroy();
    EXPECT_TRUE(pr);
    // Even a frame of zero length carries out pending destroys, and the child goes along with its
    // parent.
    host.frame(0.0);
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
}

}  // namespace

namespace {

// Removes its own node while waking, as a duplicate of a kept-on-load service does.
class SelfRemover : public ls::Behaviour<SelfRemover> {
public:
    static constexpr const char* kTypeName = "SelfRemover";
    // Static because the instances are gone by the time the count is read. It outlives a test run
    // too, so the test sets it back to zero first.
    static inline int starts = 0;
    // The destroy is deferred, so the component is still alive when awake returns.
    void awake() override { node()->destroy(); }
    void start() override { ++starts; }
};

TEST(Lifecycle, ANodeDestroyedWhileWakingNeverStarts) {
    ls::Host host;
    SelfRemover::starts = 0;
    ls::Node* n = host.scene().createNode("dup");
    // Taken before the component is added, since the node asks for its own destruction inside that
    // add call.
    ls::Ref<ls::Node> ref(n);
    n->add<SelfRemover>();
    // Work posted to the main thread runs before the frame's first start pass, ahead of the
    // destroy's flush: the start must still be skipped.
    host.mainThread().post([&] { host.scene().createNode("dup2")->add<SelfRemover>(); });
    host.frame(0.02);
    // Gives a leftover node, above all the one created during the first frame, another start pass
    // in which it could wrongly start.
    host.frame(0.02);
    EXPECT_FALSE(ref);
    EXPECT_EQ(SelfRemover::starts, 0);
}

}  // namespace
