// Ray casts through the world and from the camera.

#include "physics/PhysicsFixture.h"
#include "platform/core/Camera.h"

namespace physics_test {
namespace {

using ls::Vec3;

// Checks which colliders a ray reports and in what order, with rays given directly or built from a
// screen point. The scenes are laid out along the z axis, so the expected distances follow from
// centres and sizes. This helper reduces hits to node names in the order returned, which lets one
// comparison cover the set, the order and the number of hits. A node with two colliders shows up
// twice in it.
std::vector<std::string> names(const std::vector<ls::PhysicsWorld::RayHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.node->name());
    return out;
}

TEST_F(PhysicsFixture, RayFromTheCameraThroughTheScreenCentreHitsEverythingInFrontNearestFirst) {
    ls::Node* cam = node("Camera", Vec3(0, 1, 0));
    ls::Camera* camera = cam->add<ls::Camera>();
    // Added far to near, so creation order cannot pass for distance order.
    ls::Node* crate = node("Crate", Vec3(0, 1, 14), Vec3(2));
    auto mesh = std::make_unique<ls::MeshCollider>();
    mesh->mesh = "cube";  // its triangles count as one collider
    crate->addComponent(std::move(mesh));
    ls::Node* far = node("Far", Vec3(0, 1, 10));
    addBox(far, Vec3(1));
    ls::Node* bird = node("Bird", Vec3(0, 1, 7.5f));
    // A trigger, which rays must report like a solid collider.
    addSphere(bird, 0.5f, 0.0f, true);
    ls::Node* near = node("Near", Vec3(0, 1, 5));
    ls::BoxCollider* nearBox = addBox(near, Vec3(1));
    ls::Node* aside = node("Aside", Vec3(4, 1, 5));
    addBox(aside, Vec3(1));
    ls::Node* behind = node("Behind", Vec3(0, 1, -5));
    addBox(behind, Vec3(1));

    const ls::Screen screen{720, 1280};
    // Half of 720 x 1280, so the ray runs from the camera at (0, 1, 0) straight along +z.
    auto hits = world.raycastFromCamera(*camera, ls::Vec2(360, 640), screen);
    ASSERT_EQ(names(hits), (std::vector<std::string>{"Near", "Bird", "Far", "Crate"}));
    // Distances run to the near face: 5 - 0.5 = 4.5 here, and 14 - 1 = 13 for the crate, whose
    // scale is 2.
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 7.0f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hits[3].distance, 13.0f, 1e-3f);
    EXPECT_EQ(hits[0].collider, nearBox);
    EXPECT_NEAR(hits[0].point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);

    // Within reach only; a point on the right half of the screen finds the box aside.
    EXPECT_EQ(names(world.raycastFromCamera(*camera, ls::Vec2(360, 640), screen, 8.0f)),
              (std::vector<std::string>{"Near", "Bird"}));
    // Projects the box's centre and casts back through that point, so the two conversions must
    // agree.
    const ls::Vec3 onScreen = camera->worldToScreenPoint(Vec3(4, 1, 5), screen);
    EXPECT_EQ(names(world.raycastFromCamera(*camera, ls::Vec2(onScreen), screen)),
              (std::vector<std::string>{"Aside"}));
}

TEST_F(PhysicsFixture, EachColliderOfABodyIsHitOnceAndRaysSeeWhereNodesWereMoved) {
    ls::Node* n = node("Pair", Vec3(0, 0, 0));
    auto body = std::make_unique<ls::Rigidbody>();
    // Kinematic, so the pair does not fall during the steps.
    body->startKinematic = true;
    n->addComponent(std::move(body));
    auto* front = addSphere(n, 0.5f);
    front->center = Vec3(0, 0, -1);
    auto* back = addSphere(n, 0.5f);
    back->center = Vec3(0, 0, 1);
    steps(1);
    auto hits = world.raycastAll(Vec3(0, 0, -10), Vec3(0, 0, 1), 100);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, front);
    EXPECT_EQ(hits[1].collider, back);
    // The front sphere's surface is at z = -1.5, which is 8.5 from the start at -10.
    EXPECT_NEAR(hits[0].distance, 8.5f, 1e-3f);

    // A static box moved by game code since the last step.
    ls::Node* wall = node("Wall", Vec3(50, 0, 0));
    addBox(wall, Vec3(1));
    steps(1);
    // No step runs before the cast, so the cast itself must see the new place.
    wall->setPosition(Vec3(0, 0, -5));
    // The direction has length 2 here, and it need not be normalised to give the same order.
    EXPECT_EQ(names(world.raycastAll(Vec3(0, 0, -10), Vec3(0, 0, 2), 100)),
              (std::vector<std::string>{"Wall", "Pair", "Pair"}));
    // A zero direction gives an empty result.
    EXPECT_TRUE(world.raycastAll(Vec3(0, 0, -10), Vec3(0), 100).empty());
}

}  // namespace
}  // namespace physics_test
