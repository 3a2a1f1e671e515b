// Bodies built from the same shape numbers share one set of Bullet shapes, sets no body uses
// wait for the next scene, and a pooled copy's collider keeps its body. The test reads the Bullet objects
// behind the bodies, so it includes the module's private header.

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsDetail.h"

namespace {

using namespace physics_test;
using ls::Vec3;

const btCollisionShape* shapeOf(const ls::Collider* c) {
    return c->body() ? c->body()->object->getCollisionShape() : nullptr;
}

ls::Collider* addCube(ls::Node* n) {
    auto c = std::make_unique<ls::MeshCollider>();
    c->mesh = "cube";
    return static_cast<ls::Collider*>(n->addComponent(std::move(c)));
}

TEST_F(PhysicsFixture, OnlyCollidersOfTheSameShapeNumbersShareShapes) {
    ls::BoxCollider* base = addBox(node("Base", Vec3(0)), Vec3(1, 2, 3));
    struct Case {
        const char* what;
        std::function<ls::Collider*(ls::Node*)> add;
        Vec3 scale;
        bool shared;
    };
    const std::vector<Case> cases = {
        {"another place, trigger, bounciness",
         [&](ls::Node* n) {
             auto* c = addBox(n, Vec3(1, 2, 3), true);
             c->bounciness = 0.8f;
             return c;
         },
         Vec3(1), true},
        {"another size", [&](ls::Node* n) { return addBox(n, Vec3(1, 2, 3.001f)); }, Vec3(1), false},
        {"offset",
         [&](ls::Node* n) {
             auto* c = addBox(n, Vec3(1, 2, 3));
             c->center = Vec3(0, 0.5f, 0);
             return c;
         },
         Vec3(1), false},
        {"scaled node", [&](ls::Node* n) { return addBox(n, Vec3(1, 2, 3)); }, Vec3(1, 1, 2), false},
        {"sphere", [&](ls::Node* n) { return addSphere(n, 1.0f); }, Vec3(1), false},
        {"mesh", addCube, Vec3(1, 2, 3), false},
    };
    std::vector<ls::Collider*> added;
    for (size_t i = 0; i < cases.size(); ++i)
        added.push_back(
            cases[i].add(node("N" + std::to_string(i), Vec3(5.0f * (i + 1), 0, 0), cases[i].scale)));
    steps(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_NE(shapeOf(added[i]), nullptr) << cases[i].what;
        EXPECT_EQ(shapeOf(added[i]) == shapeOf(base), cases[i].shared) << cases[i].what;
    }
    // Two mesh colliders of one mesh are two meshes: a mesh is more than its numbers.
    ls::Collider* other = addCube(node("Mesh2", Vec3(0, 10, 0), Vec3(1, 2, 3)));
    steps(1);
    EXPECT_NE(shapeOf(other), shapeOf(added.back()));

    // Several colliders of one body make one compound, shared by a body made the same way.
    std::vector<ls::Node*> birds;
    for (int i = 0; i < 2; ++i) {
        birds.push_back(node("Bird" + std::to_string(i), Vec3(0, 20, 5.0f * i)));
        addBody(birds.back(), 1.0f, false);
        addSphere(birds.back(), 0.25f)->center = Vec3(0, 0.2f, 0);
        addBox(birds.back(), Vec3(0.1f, 0.1f, 0.6f));
    }
    steps(1);
    const auto* compound = birds[0]->get<ls::Rigidbody>()->handle()->object->getCollisionShape();
    EXPECT_TRUE(compound->isCompound());
    EXPECT_EQ(birds[1]->get<ls::Rigidbody>()->handle()->object->getCollisionShape(), compound);
}

// The scene of the next load finds the shapes the last one left; beyond the few kept, sets no
// body uses go, never one in use.
TEST_F(PhysicsFixture, ShapesWaitForTheNextSceneAndOnlyUnusedOnesGo) {
    ls::Node* first = node("First", Vec3(0));
    const ls::BoxCollider* firstBox = addBox(first, Vec3(2, 2, 2));
    steps(1);
    const btCollisionShape* before = shapeOf(firstBox);
    first->destroyNow();
    ls::Node* again = node("Again", Vec3(3, 0, 0));
    ls::BoxCollider* box = addBox(again, Vec3(2, 2, 2));
    steps(1);
    EXPECT_EQ(shapeOf(box), before);

    // Many other sizes come and go while the box stays.
    for (int i = 0; i < 200; ++i) {
        ls::Node* n = node("Size" + std::to_string(i), Vec3(0, 0, 10.0f + i));
        addBox(n, Vec3(1, 1, 0.01f * (i + 1)));
        steps(1);
        n->destroyNow();
    }
    ASSERT_EQ(shapeOf(box), before);
    const auto* kept = static_cast<const btBoxShape*>(shapeOf(box));
    EXPECT_EQ(kept->getHalfExtentsWithMargin(), btVector3(1, 1, 1));
    // And it still holds a ball up: radius 0.5 on a top at y = 1.
    ls::Rigidbody* rb = ball("Ball", Vec3(3, 3, 0));
    steps(200);
    EXPECT_NEAR(rb->node()->position().y, 1.5f, 0.02f);
}

}  // namespace

// A pooled copy's collider keeps its body through the pool and joins the world again as a new
// body where the copy is placed next: nothing of it stays where the last copy stood.
TEST_F(PhysicsFixture, APooledCopysColliderJoinsAgainAsANewBodyWhereItIsPlaced) {
    auto templ = std::make_unique<ls::Node>("Crate");
    templ->add<ls::BoxCollider>();
    ls::Resources& resources = assets.resources();
    const ls::Quat none(1, 0, 0, 0);
    ls::Node* crate = scene().instantiate(resources.pooledCopy(*templ), Vec3(0), none);
    ls::Rigidbody* first = ball("First", Vec3(0, 3, 0));
    steps(100);
    EXPECT_NEAR(first->node()->position().y, 1.0f, 0.02f);
    auto* box = crate->get<ls::BoxCollider>();
    const ls::BodyHandle* body = box->body();
    const uint32_t id = body->id;

    crate->destroy();
    steps(1);
    auto copy = resources.pooledCopy(*templ);
    ASSERT_EQ(copy->get<ls::BoxCollider>(), box);
    crate = scene().instantiate(std::move(copy), Vec3(5, 0, 0), none);
    ls::Rigidbody* second = ball("Second", Vec3(5, 3, 0));
    steps(100);
    EXPECT_EQ(box->body(), body) << "the same handle serves";
    EXPECT_NE(body->id, id) << "a new body to contacts and rays";
    EXPECT_EQ(world.bodyCount(), 3u);
    EXPECT_EQ(body->object->getWorldTransform().getOrigin(), btVector3(5, 0, 0));
    EXPECT_NEAR(second->node()->position().y, 1.0f, 0.02f);
    EXPECT_LT(first->node()->position().y, 0.0f) << "the first ball fell where the crate was";
}
