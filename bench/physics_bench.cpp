// One physics step of a course-sized world: a ball rolling along a 300 x 30 ground mesh with 20
// static boxes (trees) and 30 trigger spheres (birds). Bullet on its own, then the same world
// through PhysicsWorld (node sync, the step, write-back and reports), so their ratio shows what
// our layer costs.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kLength = 300.0f;
constexpr float kWidth = 30.0f;
// 5-unit cells: 60 x 6 cells, 720 triangles.
constexpr int kCellsZ = 60;
constexpr int kCellsX = 6;
constexpr int kTrees = 20;
constexpr int kBirds = 30;

// Flat x, y, z triples and, three per triangle, vertex indices held as floats, which
// BM_PhysicsWorld hands to MeshCollider unchanged. The 427 vertices give indices up to 426, which
// a float holds exactly.
struct Grid {
    std::vector<float> vertices;
    std::vector<float> triangles;
};

Grid groundGrid() {
    Grid g;
    for (int z = 0; z <= kCellsZ; ++z)
        for (int x = 0; x <= kCellsX; ++x) {
            g.vertices.push_back(-kWidth / 2 + kWidth * static_cast<float>(x) / kCellsX);
            g.vertices.push_back(0);
            g.vertices.push_back(-kLength / 2 + kLength * static_cast<float>(z) / kCellsZ);
        }
    // Vertices lie row by row along z, seven to a row: at(2, 3) is 3 * 7 + 2 = 23.
    auto at = [](int x, int z) { return static_cast<float>(z * (kCellsX + 1) + x); };
    for (int z = 0; z < kCellsZ; ++z)
        for (int x = 0; x < kCellsX; ++x) {
            // Both triangles share the diagonal from a to c and wind so that their normals point
            // up; cell (0, 0) gives 0, 7, 8 and 0, 8, 1.
            const float a = at(x, z), b = at(x, z + 1), c = at(x + 1, z + 1), d = at(x + 1, z);
            g.triangles.insert(g.triangles.end(), {a, b, c, a, c, d});
        }
    return g;
}

// Even trees stand at x = -8 and odd ones at 8, from z = -140 to 126, which leaves the middle
// free. The y of 1 is half their height.
ls::Vec3 treeAt(int i) { return {(i % 2 ? 8.0f : -8.0f), 1.0f, -140.0f + 14.0f * static_cast<float>(i)}; }
// x cycles through -8, -4, 0, 4 and 8 while z runs from -145 to 130.5, so every fifth bird, from i
// = 2 on, sits on the middle line where the ball passes through it.
ls::Vec3 birdAt(int i) {
    return {static_cast<float>(i % 5) * 4.0f - 8.0f, 0.5f, -145.0f + 9.5f * static_cast<float>(i)};
}

// The ball rolls down the middle at 10 m/s and starts over before it runs off the end.
template <class GetZ, class Restart>
void keepOnCourse(GetZ z, Restart restart) {
    // With kLength at 300 the ball restarts once past z = 140, and both restart lambdas below put
    // it back at -145.
    if (z() > kLength / 2 - 10) restart();
}

void BM_BulletAlone(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Together with the sleeping state set in addStatic, this spares Bullet the box refresh of the
    // 51 static objects in each step.
    world.setForceUpdateAllAabbs(false);

    const Grid g = groundGrid();
    btTriangleMesh mesh;
    for (size_t i = 0; i < g.triangles.size(); i += 3) {
        auto v = [&](size_t k) {
            const size_t j = static_cast<size_t>(g.triangles[i + k]) * 3;
            return btVector3(g.vertices[j], g.vertices[j + 1], g.vertices[j + 2]);
        };
        mesh.addTriangle(v(0), v(1), v(2));
    }
    btBvhTriangleMeshShape groundShape(&mesh, true);
    btBoxShape treeShape(btVector3(0.5f, 1.0f, 0.5f));
    btSphereShape birdShape(0.5f);
    btSphereShape ballShape(0.11f);

    std::vector<std::unique_ptr<btCollisionObject>> statics;
    auto addStatic = [&](btCollisionShape* shape, const btVector3& at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Contacts with a trigger are still found but do not push the ball.
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Statics have their own group and leave it out of their mask, so they form no pairs with
        // each other, only with the ball.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        o->forceActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(o));
    };
    addStatic(&groundShape, btVector3(0, 0, 0), false);
    for (int i = 0; i < kTrees; ++i) {
        const ls::Vec3 p = treeAt(i);
        addStatic(&treeShape, btVector3(p.x, p.y, p.z), false);
    }
    for (int i = 0; i < kBirds; ++i) {
        const ls::Vec3 p = birdAt(i);
        addStatic(&birdShape, btVector3(p.x, p.y, p.z), true);
    }

    btVector3 inertia;
    ballShape.calculateLocalInertia(1.0f, inertia);
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &ballShape, inertia));
    ball.setRollingFriction(0.05f);
    // A ball allowed to fall asleep would leave the loop timing an idle world.
    ball.setActivationState(DISABLE_DEACTIVATION);
    auto restart = [&] {
        ball.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.11f, -kLength / 2 + 5)));
        ball.setLinearVelocity(btVector3(0, 0, 10));
    };
    // Placed before joining, so the broadphase box is built at the start position.
    restart();
    world.addRigidBody(&ball);

    for (auto _ : state) {
        world.stepSimulation(kStep, 0, kStep);
        benchmark::DoNotOptimize(dispatcher.getNumManifolds());
        keepOnCourse([&] { return ball.getWorldTransform().getOrigin().z(); }, restart);
    }
    // The ball and the statics are declared after the world and so destroyed before it; they have
    // to leave it first.
    world.removeRigidBody(&ball);
    for (auto& o : statics) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BulletAlone);

// state.range(0): 1 when the flock flies (its birds' node moves every step, as in play).
void BM_PhysicsWorld(benchmark::State& state) {
    const bool flying = state.range(0) != 0;
    // Declared before the host, so it outlives the pointers to it that the host is given.
    ls::PhysicsWorld world;
    ls::Host host;
    host.setSimulation(&world);
    host.services().set<ls::PhysicsWorld>(&world);
    ls::Scene& scene = host.scene();

    const Grid g = groundGrid();
    ls::Node* ground = scene.createNode("Ground");
    auto mesh = std::make_unique<ls::MeshCollider>();
    mesh->vertices = g.vertices;
    mesh->triangles = g.triangles;
    ground->addComponent(std::move(mesh));
    for (int i = 0; i < kTrees; ++i) {
        ls::Node* t = scene.createNode("Tree");
        t->setPosition(treeAt(i));
        auto box = std::make_unique<ls::BoxCollider>();
        // Twice the half extents of 0.5, 1 and 0.5 that BM_BulletAlone gives its trees.
        box->size = ls::Vec3(1, 2, 1);
        t->addComponent(std::move(box));
    }
    ls::Node* flock = scene.createNode("Flock");
    for (int i = 0; i < kBirds; ++i) {
        // Children of the flock, so one setPosition per iteration moves all 30.
        ls::Node* b = scene.createNode("Bird", flock);
        b->setPosition(birdAt(i));
        auto sphere = std::make_unique<ls::SphereCollider>();
        sphere->isTrigger = true;
        b->addComponent(std::move(sphere));
    }
    ls::Node* ballNode = scene.createNode("Ball");
    ls::Rigidbody* ball = ballNode->add<ls::Rigidbody>();
    auto sphere = std::make_unique<ls::SphereCollider>();
    sphere->radius = 0.11f;
    ballNode->addComponent(std::move(sphere));
    auto restart = [&] {
        ball->teleport(ls::Vec3(0, 0.11f, -kLength / 2 + 5), ls::Quat(1, 0, 0, 0));
        ball->setVelocity(ls::Vec3(0, 0, 10));
    };
    restart();
    // Untimed, so that whatever the world does once for new bodies stays out of the loop.
    world.step(kStep);

    float sway = 0;
    for (auto _ : state) {
        if (flying) {
            // Grows by 0.01 per step to just past 1, then jumps back to -1, which keeps each bird
            // within about one unit of its place.
            sway = sway > 1.0f ? -1.0f : sway + 0.01f;
            flock->setPosition(ls::Vec3(0, 0, sway));
        }
        world.step(kStep);
        keepOnCourse([&] { return ballNode->position().z; }, restart);
    }
}
BENCHMARK(BM_PhysicsWorld)->Arg(0)->Arg(1);

}  // namespace
