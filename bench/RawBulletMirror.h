#pragma once

// The anchor of the physics benchmarks: Bullet on its own, stepping a copy of the world a live
// run has built from the scene (every body in it, with its shape, place, material, flags, filter
// and motion), with nothing of ours around the step. The copy owns its shapes, so the live world
// may go on streaming tiles while the copy is stepped.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace bench {

class RawBulletMirror {
public:
    RawBulletMirror();
    ~RawBulletMirror();
    RawBulletMirror(const RawBulletMirror&) = delete;
    RawBulletMirror& operator=(const RawBulletMirror&) = delete;

    // Replaces the copy with one of `live` as it stands now.
    void copy(ls::PhysicsWorld& live);
    // One step of exactly `h` seconds, and a look at every manifold (what a contact report
    // needs at the least); returns the touching ones.
    int step(float h);
    size_t bodyCount() const { return objects_.size(); }

private:
    void clear();
    btCollisionShape* cloneShape(const btCollisionShape* shape);

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btTriangleInfoMap>> edgeInfo_;
};

}  // namespace bench
