#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/Probe.h"
#include "platform/assets/Assets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/MeshRenderer.h"

namespace {

using core_test::Probe;
namespace fs = std::filesystem;

// A throwaway asset folder for one test.
class AssetDir {
public:
    AssetDir() {
        root_ = fs::temp_directory_path() /
                ("longshot-scene-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "resources");
    }
    ~AssetDir() { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    std::string path() const { return root_.string(); }

private:
    static inline int counter_ = 0;
    fs::path root_;
};

std::unique_ptr<ls::Host> hostFor(const AssetDir& dir) {
    auto h = std::make_unique<ls::Host>();
    ls::Assets::install(*h, dir.path()).registry().add<Probe>();
    return h;
}

bool sameBits(const ls::Quat& a, const ls::Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const ls::Vec3& a, const ls::Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two trees as alike as a fresh build and a copy must be: names, tags, activity, every transform
// bit for bit, component types and the probes' fields, and references to the same paths. With
// `unused`, the second tree must also be as no scene has touched it: detached, its components
// neither woken nor started and the probes' counters at zero.
void expectSameTree(const ls::Node& a, const ls::Node& b, bool unused) {
    SCOPED_TRACE(b.path());
    ASSERT_EQ(a.name(), b.name());
    EXPECT_EQ(a.tag(), b.tag());
    EXPECT_EQ(a.activeSelf(), b.activeSelf());
    EXPECT_EQ(a.activeInHierarchy(), b.activeInHierarchy());
    EXPECT_TRUE(sameBits(a.localPosition(), b.localPosition()));
    EXPECT_TRUE(sameBits(a.localRotation(), b.localRotation()));
    EXPECT_TRUE(sameBits(a.localScale(), b.localScale()));
    if (unused) {
        EXPECT_EQ(b.scene(), nullptr);
    }
    ASSERT_EQ(a.components().size(), b.components().size());
    for (size_t i = 0; i < a.components().size(); ++i) {
        const ls::Component& ca = *a.components()[i];
        const ls::Component& cb = *b.components()[i];
        ASSERT_EQ(&ca.type(), &cb.type());
        EXPECT_EQ(cb.node(), &b);
        EXPECT_EQ(ca.enabled(), cb.enabled());
        if (unused) {
            EXPECT_FALSE(cb.awoken() || cb.started());
        }
        auto* pa = dynamic_cast<const Probe*>(&ca);
        auto* pb = dynamic_cast<const Probe*>(&cb);
        if (!pa || !pb) continue;
        EXPECT_EQ(pa->value, pb->value);
        EXPECT_EQ(pa->label, pb->label);
        if (unused) {
            EXPECT_EQ(pb->awakes + pb->starts + pb->updates + pb->enables + pb->disables + pb->destroys, 0);
        }
        ASSERT_EQ(static_cast<bool>(pa->target), static_cast<bool>(pb->target));
        if (pa->target) {
            EXPECT_EQ(pa->target->path(), pb->target->path());
        }
    }
    ASSERT_EQ(a.childCount(), b.childCount());
    for (int i = 0; i < a.childCount(); ++i) expectSameTree(*a.child(i), *b.child(i), unused);
}

TEST(SceneFile, BuildsNodesComponentsTemplatesAndPathReferences) {
    AssetDir dir;
    dir.write("resources/Things/Crate.json", R"({"name": "Crate", "tag": "Box",
        "components": [{"type": "Probe", "fields": {"value": 4, "target": "Lid"}}],
        "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
    dir.write("scenes/main.json", R"({"nodes": [
        {"name": "A", "position": [1, 2, 3], "rotation": [0, -5, 0],
         "components": [{"type": "Probe", "fields": {"label": "hello", "target": "B/Inner"}}]},
        {"name": "B", "active": false, "children": [{"name": "Inner", "tag": "Tree"}]},
        {"name": "C", "template": "Things/Crate", "position": [0, 0, 300]}]})");
    auto host = hostFor(dir);
    host->loadScene("main");
    auto& s = host->scene();
    ls::Node* a = s.findPath("A");
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->localEulerAngles().y, 355.0f, 1e-3f);
    auto* p = a->get<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->target.get(), s.findPath("B/Inner"));
    EXPECT_EQ(s.findPath("B/Inner")->tag(), "Tree");
    EXPECT_FALSE(s.findPath("B/Inner")->activeInHierarchy());
    ls::Node* c = s.findPath("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), "Box");
    EXPECT_EQ(c->position().z, 300.0f);
    EXPECT_EQ(c->get<Probe>()->value, 4);
    EXPECT_EQ(c->get<Probe>()->target.get(), c->find("Lid")) << "template references point into the copy";
}

TEST(SceneFile, MissingTemplateIsAnEmptyEntryAndLoadsOnce) {
    AssetDir dir;
    dir.write("resources/One.json", R"({"name": "One"})");
    auto host = hostFor(dir);
    auto& r = ls::Assets::of(*host).resources();
    EXPECT_EQ(r.loadTemplate("Nope/3"), nullptr);
    const ls::Node* one = r.loadTemplate("One");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(r.loadTemplate("One"), one);
    EXPECT_EQ(r.templatesLoaded(), 2u);
}

TEST(SceneFile, BrokenFilesAreErrorsNamingTheFileAndTheFault) {
    struct Case {
        const char* text;
        const char* mustMention;
    };
    const Case cases[] = {
        {R"({"nodes": [ {"name": "A", )", "malformed JSON"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component type 'Nope'"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"value": "x"}}]}]})",
         "field 'value': expected a whole number"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"valu": 1}}]}]})",
         "has no field 'valu'"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": "Z/Y"}}]}]})",
         "no node at path 'Z/Y'"},
        {R"({"nodes": [{"name": "A", "position": [1, 2]}]})", "position is not a list of 3 numbers"},
        {R"({"nodes": [{"name": "A", "template": "Missing/0"}]})", "names template 'Missing/0'"},
        {R"({"nodes": [{"nam": "A"}]})", "unknown key 'nam'"},
        // Out of range for the library or for the field, at the edge rather than deep inside.
        {R"({"nodes": [{"name": "A", "position": [0, 3e308, 0]}]})", "malformed JSON"},
        {R"({"nodes": [{"name": "A", "position": [0, 1e39, 0]}]})", "position is not a list of 3 numbers"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"value": 1e20}}]}]})",
         "field 'value': expected a whole number"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"value": 4294967296}}]}]})",
         "field 'value': expected a whole number"},
    };
    for (const Case& c : cases) {
        AssetDir dir;
        dir.write("scenes/bad.json", c.text);
        auto host = hostFor(dir);
        try {
            host->loadScene("bad");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ls::AssetError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mustMention), std::string::npos) << msg;
        }
    }
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Each of these used to crash the process (stack overflow) or load forever.
TEST(SceneFile, HostileNestingAndTemplateCyclesAreRefused) {
    struct Case {
        std::string file;
        std::string text;
        std::string mustMention;
    };
    const std::string deepValue = repeated("[", 1000000) + repeated("]", 1000000);
    const std::string deepChildren =
        repeated(R"({"name": "N", "children": [)", 15000) + repeated("]}", 15000);
    const std::string tooManyNodes = repeated(R"({"name": "N", "children": [)", 120) + repeated("]}", 120);
    const Case cases[] = {
        {"scenes/bad.json",
         R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "fields": {"label": )" + deepValue +
             "}}]}]}",
         "nests deeper than 256"},
        {"scenes/bad.json", R"({"nodes": [)" + deepChildren + "]}", "nests deeper than 256"},
        {"scenes/bad.json", R"({"nodes": [)" + tooManyNodes + "]}", "nest more than 100 deep"},
        {"resources/Self.json", R"({"name": "S", "template": "Self"})", "cycle: 'Self' -> 'Self'"},
        {"resources/A.json", R"({"name": "A", "children": [{"template": "B"}]})", "cycle: 'A' -> 'B' -> 'A'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.mustMention);
        AssetDir dir;
        dir.write(c.file, c.text);
        dir.write("resources/B.json", R"({"name": "B", "template": "A"})");
        auto host = hostFor(dir);
        try {
            if (c.file.rfind("scenes/", 0) == 0)
                host->loadScene("bad");
            else
                ls::Assets::of(*host).resources().loadTemplate(c.file.substr(10, c.file.size() - 15));
            ADD_FAILURE() << "no error";
        } catch (const ls::AssetError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(".json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mustMention), std::string::npos) << msg;
        }
    }
}

// A scene file is built once and copied at every load, until the file changes; a broken file is
// still an error naming it at every load.
TEST(SceneLoad, ReloadsBuildFreshNodesAndSeeAChangedFile) {
    AssetDir dir;
    dir.write("scenes/s.json", R"({"nodes": [{"name": "A", "position": [1, 0, 0]}]})");
    auto host = hostFor(dir);
    host->loadScene("s");
    ls::Node* first = host->scene().find("A");
    ASSERT_NE(first, nullptr);
    const ls::Ref<ls::Node> old(first);
    first->setLocalPosition({5, 5, 5});
    host->loadScene("s");
    EXPECT_FALSE(old) << "the old scene's node is gone";
    ASSERT_NE(host->scene().find("A"), nullptr);
    EXPECT_EQ(host->scene().find("A")->localPosition(), ls::Vec3(1, 0, 0)) << "built from the file, not kept";

    dir.write("scenes/s.json", R"({"nodes": [{"name": "B"}, {"name": "C"}]})");
    host->loadScene("s");
    EXPECT_EQ(host->scene().find("A"), nullptr);
    EXPECT_NE(host->scene().find("C"), nullptr);

    dir.write("scenes/s.json", R"({"nodes": [)");
    EXPECT_THROW(host->loadScene("s"), ls::AssetError);
}

// The nodes a load puts in the scene are what building the file gives, bit for bit: rotations
// from odd angles (a copy does not normalise them again), template copies with their own
// overrides, inactive nodes, and references between roots, which point into the new scene. From
// the third load on, the roots of the scene before last serve again (the same nodes), whatever
// that scene's run did to them.
TEST(SceneLoad, EachLoadIsTheFileBuiltAgainBitForBit) {
    AssetDir dir;
    dir.write("resources/Things/Crate.json", R"({"name": "Crate", "rotation": [33.3, 71.7, 12.9],
        "components": [{"type": "Probe", "fields": {"value": 4, "target": "Lid"}}],
        "children": [{"name": "Lid", "rotation": [1.1, 2.2, 3.3], "scale": [0.3, 0.7, 1.9]}]})");
    dir.write("scenes/s.json", R"({"nodes": [
        {"name": "A", "position": [1.1, 2.2, 3.3], "rotation": [17.1, -5.3, 211.9],
         "components": [{"type": "Probe", "fields": {"label": "hello", "target": "B/Inner"}}]},
        {"name": "B", "active": false, "children": [{"name": "Inner", "tag": "Tree", "rotation": [89.9, 0.1, 0]}]},
        {"name": "C", "template": "Things/Crate", "rotation": [0, 123.4, 0],
         "components": [{"type": "Probe", "fields": {"target": "A"}}]}]})");
    auto host = hostFor(dir);
    ls::Assets& assets = ls::Assets::of(*host);
    const auto built =
        ls::loadSceneFile(dir.path() + "/scenes/s.json", assets.registry(), assets.resources());
    std::vector<std::vector<const ls::Node*>> rootsOfLoad;
    for (int load = 0; load < 5; ++load) {
        SCOPED_TRACE(load);
        host->loadScene("s");
        ls::Scene& scene = host->scene();
        host->frame(0.02);
        ASSERT_EQ(scene.roots().size(), built.size());
        for (size_t i = 0; i < built.size(); ++i) expectSameTree(*built[i], *scene.roots()[i], false);
        auto* a = scene.findPath("A")->get<Probe>();
        EXPECT_EQ(a->target.get(), scene.findPath("B/Inner"));
        EXPECT_EQ(a->starts, 1);
        EXPECT_EQ(a->updates, 1);
        auto* c = static_cast<Probe*>(scene.findPath("C")->components()[1].get());
        EXPECT_EQ(c->target.get(), scene.findPath("A"));
        EXPECT_EQ(scene.findPath("C")->get<Probe>()->target.get(), scene.findPath("C/Lid"));
        rootsOfLoad.emplace_back();
        for (auto& r : scene.roots()) rootsOfLoad.back().push_back(r.get());
        if (load >= 2) {
            EXPECT_EQ(rootsOfLoad[load], rootsOfLoad[load - 2]) << "the same roots serve again";
        }

        // What a run might do to them.
        scene.findPath("A")->setLocalPosition({7, 7, 7});
        scene.findPath("A")->setName("Renamed");
        a->value = 99;
        scene.createNode("Extra", scene.findPath("C"));
        scene.findPath("C/Lid")->destroyNow();
        scene.findPath("B")->setActive(true);
        scene.findPath("B/Inner")->setParent(scene.findPath("C"));
        scene.createNode("NewRoot");
    }
    // A changed file is built again; the roots still out of the old build go when their scene does.
    dir.write("scenes/s.json", R"({"nodes": [{"name": "D", "rotation": [1, 2, 3]}]})");
    host->loadScene("s");
    host->loadScene("s");
    host->loadScene("s");
    ASSERT_EQ(host->scene().roots().size(), 1u);
    EXPECT_EQ(host->scene().roots()[0]->name(), "D");
}

// A pooled copy, used and destroyed, comes back as a fresh clone of its template would be: the
// same nodes (no new ones), every value the run changed set back, children it lost or gained
// put right, components made fresh (their counters at zero, their references inside the copy;
// the same objects where the class allows, a new copy where a component of another class took
// the place), and every ref taken during its run still null. Destroyed with its parent it comes
// back too; the pool keeps no more than a few.
TEST(NodePool, AUsedCopyComesBackAsAFreshOne) {
    AssetDir dir;
    dir.write("resources/Tile.json", R"({"name": "Tile",
        "components": [{"type": "Probe", "fields": {"value": 3, "target": "Tree/Top"}}],
        "children": [{"name": "Tree", "rotation": [10.3, 20.7, 30.1],
                      "components": [{"type": "MeshRenderer", "fields": {"mesh": "cone", "color": [1, 0, 0, 1]}}],
                      "children": [{"name": "Top", "components": [{"type": "Probe", "fields": {"label": "top"}}]}]},
                     {"name": "Rock", "active": false, "position": [1, 0, 2],
                      "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere"}}]}]})");
    dir.write("scenes/s.json", R"({"nodes": [{"name": "Ground"}]})");
    auto host = hostFor(dir);
    ls::Assets::of(*host).registry().add<ls::MeshRenderer>();
    host->loadScene("s");
    ls::Scene& scene = host->scene();
    ls::Resources& resources = ls::Assets::of(*host).resources();
    const ls::Node* templ = resources.loadTemplate("Tile");
    ASSERT_NE(templ, nullptr);

    ls::Node* tile = scene.instantiate(resources.pooledCopy(*templ), {0, 0, 5}, ls::Quat(1, 0, 0, 0),
                                       scene.findPath("Ground"));
    host->frame(0.02);
    // A run touches everything it can.
    auto* probe = tile->get<Probe>();
    EXPECT_EQ(probe->starts, 1);
    probe->value = 99;
    probe->label = "dirty";
    ls::Node* tree = tile->find("Tree");
    tree->setLocalPosition({9, 9, 9});
    tree->setLocalEulerAngles({0, 45, 0});
    tree->find("Top")->add<Probe>();
    tree->find("Top")->setName("Renamed");
    tile->setTag("Moved");
    auto* shape = tree->get<ls::MeshRenderer>();
    shape->mesh = "cube";
    shape->color = ls::Vec4(0, 1, 0, 0.5f);
    tile->find("Rock")->setActive(true);
    tile->find("Rock")->destroyNow();
    // In the rock's place, a node whose component is of another class than the rock's.
    scene.createNode("Extra", tile)->add<Probe>()->label = "extra";
    scene.createNode("Extra2", tile);
    scene.createNode("Below", tree);
    tree->setActive(false);
    (void)tile->position();
    const ls::Ref<ls::Node> oldTree(tree);
    const ls::Ref<Probe> oldProbe(probe);
    const ls::Node* address = tile;

    tile->destroy();
    host->frame(0.02);
    EXPECT_FALSE(oldTree);
    EXPECT_FALSE(oldProbe);
    EXPECT_EQ(resources.pooledCopies(*templ), 1u);

    auto copy = resources.pooledCopy(*templ);
    EXPECT_EQ(copy.get(), address) << "the same nodes serve again";
    EXPECT_EQ(resources.pooledCopies(*templ), 0u);
    EXPECT_FALSE(oldTree) << "refs from the last run stay null";
    auto fresh = templ->clone();
    expectSameTree(*fresh, *copy, true);
    EXPECT_EQ(copy->get<Probe>(), probe) << "made fresh in place";
    EXPECT_EQ(copy->find("Tree")->get<ls::MeshRenderer>(), shape);
    EXPECT_EQ(shape->mesh, "cone");
    EXPECT_EQ(shape->color, ls::Vec4(1, 0, 0, 1));
    EXPECT_EQ(copy->find("Rock")->get<ls::MeshRenderer>()->mesh, "sphere");
    EXPECT_EQ(copy->get<Probe>()->target.get(), copy->find("Tree/Top"));
    EXPECT_EQ(copy->transformStamp(), fresh->transformStamp());

    // In the scene again it wakes and starts like any copy.
    tile = scene.instantiate(std::move(copy), {0, 0, 10}, ls::Quat(1, 0, 0, 0), scene.findPath("Ground"));
    host->frame(0.02);
    EXPECT_EQ(tile->get<Probe>()->awakes, 1);
    EXPECT_EQ(tile->get<Probe>()->starts, 1);
    EXPECT_EQ(tile->position(), ls::Vec3(0, 0, 10));
    EXPECT_TRUE(tile->find("Tree")->activeInHierarchy());
    EXPECT_FALSE(tile->find("Rock")->activeInHierarchy());

    // Destroyed with the node it sits under.
    scene.findPath("Ground")->destroy();
    host->frame(0.02);
    EXPECT_EQ(resources.pooledCopies(*templ), 1u);

    ls::Node* ground = scene.createNode("Ground2");
    for (int i = 0; i < 6; ++i)
        scene.instantiate(resources.pooledCopy(*templ), {0, 0, 0}, ls::Quat(1, 0, 0, 0), ground);
    host->frame(0.02);
    for (int i = 0; i < 5; ++i) ground->child(i)->destroy();
    host->frame(0.02);
    EXPECT_EQ(resources.pooledCopies(*templ), 3u) << "no more than a few wait";
    // One stays in the scene as the host goes: it is deleted with it, not pooled.
}

// A pool prepared for a number of copies holds them before any is asked for; the copies placed
// count towards the number, and no more than the pool keeps are ever made.
TEST(NodePool, APreparedPoolHoldsItsCopiesBeforeTheyAreAskedFor) {
    AssetDir dir;
    dir.write("resources/Tile.json", R"({"name": "Tile", "children": [{"name": "Part"}]})");
    dir.write("scenes/s.json", R"({"nodes": []})");
    auto host = hostFor(dir);
    host->loadScene("s");
    ls::Resources& resources = ls::Assets::of(*host).resources();
    const ls::Node* templ = resources.loadTemplate("Tile");
    ASSERT_NE(templ, nullptr);

    resources.preparePooledCopies(*templ, 2);
    EXPECT_EQ(resources.pooledCopies(*templ), 2u);
    auto copy = resources.pooledCopy(*templ);
    expectSameTree(*templ->clone(), *copy, true);
    ls::Node* placed = host->scene().instantiate(std::move(copy), {0, 0, 0}, ls::Quat(1, 0, 0, 0));
    resources.preparePooledCopies(*templ, 2);
    EXPECT_EQ(resources.pooledCopies(*templ), 1u) << "the placed copy counts";
    resources.preparePooledCopies(*templ, 10);
    EXPECT_EQ(resources.pooledCopies(*templ), 2u) << "no more than three in all";
    placed->destroy();
    host->frame(0.02);
    EXPECT_EQ(resources.pooledCopies(*templ), 3u);
}

TEST(SceneLoad, KeptNodesSurviveWithTheirStateOthersAreGone) {
    AssetDir dir;
    dir.write("scenes/s.json", R"({"nodes": [{"name": "Keeper", "components": [{"type": "Probe"}]},
                                            {"name": "Plain", "components": [{"type": "Probe"}]}]})");
    auto host = hostFor(dir);
    host->loadScene("s");
    ls::Node* keeper = host->scene().findPath("Keeper");
    auto* kp = keeper->get<Probe>();
    kp->value = 42;
    host->scene().keepOnLoad(keeper);
    ls::Ref<ls::Node> plain(host->scene().findPath("Plain"));
    host->frame(0.02);
    host->scene().requestLoad("s");
    EXPECT_TRUE(plain) << "a requested load waits for the end of the frame";
    host->frame(0.02);
    EXPECT_FALSE(plain);
    int keepers = 0;
    for (auto& r : host->scene().roots()) keepers += r->name() == "Keeper";
    EXPECT_EQ(keepers, 2) << "the kept node and the fresh copy from the file";
    EXPECT_EQ(kp->value, 42);
    EXPECT_EQ(kp->starts, 1) << "a kept component is not started again";
}

// A scene file of three roots is read in one frame and built a root per frame while the old
// scene runs; held back, it waits at 0.9 and takes over at the end of the frame that allows it.
TEST(SceneLoad, ABackgroundLoadIsBuiltOverFramesAndTakesOverWhenAllowed) {
    AssetDir dir;
    dir.write("scenes/old.json", R"({"nodes": [{"name": "Old", "components": [{"type": "Probe"}]}]})");
    dir.write("scenes/new.json", R"({"nodes": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"target": "C"}}]}, {"name": "B"}, {"name": "C"}]})");
    auto host = hostFor(dir);
    host->loadScene("old");
    ls::Ref<ls::Node> old(host->scene().findPath("Old"));
    auto load = host->scene().loadInBackground("new");
    load->setAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        host->frame(0.02);
        progress.push_back(load->progress());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.9f * 1 / 4, 0.9f * 2 / 4, 0.9f * 3 / 4, 0.9f, 0.9f, 0.9f}));
    EXPECT_TRUE(old);
    EXPECT_GT(old->get<Probe>()->updates, 5) << "the old scene runs on meanwhile";
    EXPECT_FALSE(load->isDone());

    load->setAllowSceneActivation(true);
    host->frame(0.02);
    EXPECT_FALSE(old);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(host->scene().name(), "new");
    ls::Node* a = host->scene().findPath("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->get<Probe>()->target.get(), host->scene().findPath("C"));

    // A load made at once drops one still in the background.
    auto dropped = host->scene().loadInBackground("old");
    host->scene().requestLoad("new");
    for (int i = 0; i < 5; ++i) host->frame(0.02);
    EXPECT_EQ(host->scene().name(), "new");
    EXPECT_FALSE(dropped->isDone());
}

TEST(SceneLoad, CopyAndWriteBackRoundTrips) {
    AssetDir dir;
    dir.write("resources/T.json", R"({"name": "T", "children": [{"name": "Tree", "tag": "Tree",
        "position": [1, 0, 2], "components": [{"type": "Probe", "fields": {"target": "Tree"}}]}]})");
    auto host = hostFor(dir);
    const ls::Node* t = ls::Assets::of(*host).resources().loadTemplate("T");
    ASSERT_NE(t, nullptr);
    nlohmann::json j = ls::nodeToJson(*t, *t);
    auto again =
        ls::buildPrefab(j, "round-trip", ls::Assets::of(*host).registry(), ls::Assets::of(*host).resources());
    EXPECT_EQ(again->find("Tree")->tag(), "Tree");
    EXPECT_EQ(again->find("Tree")->localPosition(), ls::Vec3(1, 0, 2));
    EXPECT_EQ(again->find("Tree")->get<Probe>()->target.get(), again->find("Tree"));
}

}  // namespace
