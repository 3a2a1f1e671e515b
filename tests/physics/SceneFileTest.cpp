// Physics components as scene files describe them.

#include "physics/PhysicsFixture.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/Assets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneLoader.h"

namespace physics_test {
namespace {

using nlohmann::json;

class SceneFileTest : public PhysicsFixture {
protected:
    // buildScene is handed this registry, so the physics types must be in it before the first
    // load.
    SceneFileTest() { ls::registerPhysicsComponents(assets.registry()); }

    void load(const json& doc) {
        // buildScene runs before replaceWith is entered, so when it throws, the current scene
        // stays as it was and the error reaches the caller.
        scene().replaceWith("test", ls::buildScene(doc, "test.json", assets.registry(), assets.resources()));
    }
};

TEST_F(SceneFileTest, ABallFromAFileLandsOnAMeshGroundAndReportsIt) {
    // The wedge's two triangles share the edge from vertex 0 to vertex 5 and make up only the
    // slope; neither uses vertices 1 and 2.
    load(json::parse(R"({"nodes": [
        {"name": "Ground", "tag": "Pitches", "scale": [300, 1, 30],
         "components": [{"type": "MeshCollider", "fields": {"mesh": "plane", "bounciness": 0.2}}]},
        {"name": "Wedge", "position": [0, 0, 10],
         "components": [{"type": "MeshCollider", "fields": {
             "vertices": [-1, 0, -1,  -1, 0, 1,  1, 0, 1,  1, 0, -1,  -1, 1, 1,  1, 1, 1],
             "triangles": [0, 4, 5,  0, 5, 3]}}]},
        {"name": "Ball", "position": [0, 3, 0],
         "components": [
             {"type": "Rigidbody", "fields": {"mass": 2, "angularDamping": 0.1, "neverSleep": true}},
             {"type": "SphereCollider", "fields": {"radius": 0.11, "bounciness": 0.1, "rollingFriction": 0.05}}]}
    ]})"));
    ls::Node* b = scene().findPath("Ball");
    ASSERT_NE(b, nullptr);
    ContactLog* l = log(b);
    EXPECT_EQ(world.bodyCount(), 3u);
    steps(150);
    EXPECT_NEAR(b->position().y, 0.11f, 0.01f);
    // It bounces (0.15 after the average) a few times, then rolls.
    EXPECT_GE(l->count("enter:Ground"), 1);
    // An ASSERT, because back() needs a non-empty list. The 150 steps count from 0, so "@149"
    // means the contact still held in the last one.
    ASSERT_GT(l->events.size(), 50u);
    EXPECT_EQ(l->events.back(), "stay:Ground@149");

    // The explicit ramp rises from y = 0 at z = 9 to y = 1 at z = 11.
    auto hits = world.raycastAll(ls::Vec3(0, 5, 10), ls::Vec3(0, -1, 0), 10);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].node->name(), "Wedge");
    // z = 10 is halfway between 9 and 11, so the ray meets the slope at y = 0.5.
    EXPECT_NEAR(hits[0].point.y, 0.5f, 1e-3f);
}

// `component` is the JSON text of the node's whole components array, and `expected` a fragment the
// error must contain. `name` becomes the test's suffix, so it must be unique and made of letters,
// digits or underscores.
struct BadCase {
    const char* name;
    const char* component;
    const char* expected;
};

class BadColliderTest : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadColliderTest, AShapeThatCannotBeBuiltIsAnErrorNamingTheNode) {
    const BadCase c = GetParam();
    // The faulty node sits below a parent so that the error has to give its full path, not just
    // its name.
    json doc = {
        {"nodes", json::array({{{"name", "Root"},
                                {"children", json::array({{{"name", "Broken"},
                                                           {"components", json::parse(c.component)}}})}}})}};
    try {
        load(doc);
        // Reached only when load returns normally; an exception of another type is not caught here
        // and fails the test too.
        FAIL() << "no error for " << c.name;
    } catch (const ls::AssetError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("'Root/Broken'"), std::string::npos) << what;
        EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
}

// Each case has one fault. RaggedVertices gives five numbers but keeps its indices at 0, and
// IndexOutOfRange has three vertices, so the 3 at position 2, counting from 0, is the first bad
// index.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadColliderTest,
    ::testing::Values(
        BadCase{"UnknownPrimitive", R"([{"type": "MeshCollider", "fields": {"mesh": "torus"}}])",
                "\"torus\""},
        BadCase{"NoMesh", R"([{"type": "MeshCollider"}])", "no mesh"},
        BadCase{
            "RaggedVertices",
            R"([{"type": "MeshCollider", "fields": {"vertices": [0, 0, 0, 1, 0], "triangles": [0, 0, 0]}}])",
            "multiple of 3"},
        BadCase{
            "IndexOutOfRange",
            R"([{"type": "MeshCollider", "fields": {"vertices": [0,0,0, 1,0,0, 0,0,1], "triangles": [0, 1, 3]}}])",
            "entry 2"},
        BadCase{"MovingMesh",
                R"([{"type": "Rigidbody"}, {"type": "MeshCollider", "fields": {"mesh": "cube"}}])",
                "kinematic"},
        BadCase{"FlatSphere", R"([{"type": "SphereCollider", "fields": {"radius": 0}}])", "radius"},
        BadCase{"Massless", R"([{"type": "Rigidbody", "fields": {"mass": 0}}])", "mass"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
