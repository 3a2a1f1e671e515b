#pragma once

// The anchor of the physics benchmarks: Bullet on its own, stepping a copy of the world a live
// run has built from the scene (every body in it, with its shape, place, material, flags, filter
// and motion), with nothing of ours around the step. The copy owns its shapes, so the live world
// may go on streaming tiles while the copy is stepped.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace ls {
struct BodyHandle;
}

namespace bench {

class RawBulletMirror {
public:
    RawBulletMirror();
    ~RawBulletMirror();
    RawBulletMirror(const RawBulletMirror&) = delete;
    RawBulletMirror& operator=(const RawBulletMirror&) = delete;

    // Replaces the copy with one of `live` as it stands now.
    void copy(ls::PhysicsWorld& live);
    // Brings the copy in line with `live` after a live step, as a program on raw Bullet would have
    // to for the same world: bodies that joined are copied (they join at the next step), bodies
    // that left are taken out, and the static and kinematic bodies that moved are placed where
    // they now are, their bounding boxes refreshed at the next step (in a live run the flocks fly,
    // and every bird is a trigger that moves). Dynamic bodies take the live state, so that both
    // worlds go on stepping the same scene. Without this the copy stands still as it was copied.
    void follow(ls::PhysicsWorld& live);
    // One step of exactly `h` seconds, and a look at every manifold (what a contact report
    // needs at the least); returns the touching ones. The joins and moves queued by `follow`
    // come first: they are Bullet's work of this step.
    int step(float h);
    size_t bodyCount() const { return entries_.size(); }

private:
    struct Entry {
        std::unique_ptr<btCollisionObject> object;
        const btCollisionShape* sourceShape = nullptr;
        bool seen = false;
    };
    struct Join {
        btCollisionObject* object;
        int group;
        int mask;
        int activation;
        btVector3 gravity;
        btVector3 velocity;
        btVector3 angularVelocity;
    };
    struct Move {
        btCollisionObject* object;
        btTransform to;
    };
    void clear();
    void remove(btCollisionObject* object);
    // A copy of the handle's object, queued to join at the next step.
    Entry make(const ls::BodyHandle& h);
    btCollisionShape* cloneShape(const btCollisionShape* shape);

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    // By the live body's id.
    std::unordered_map<uint32_t, Entry> entries_;
    std::vector<Join> joins_;
    std::vector<Move> moves_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btTriangleInfoMap>> edgeInfo_;
};

}  // namespace bench
