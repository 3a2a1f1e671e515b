#pragma once

// Private to the physics module, like PhysicsDetail.h.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <vector>

namespace ls {

// A btDiscreteDynamicsWorld whose per-step walks of every collision object (refreshing the boxes
// of awake objects, saving the kinematic bodies' states, numbering the objects for the simulation
// islands and storing the islands back) visit only the objects those walks can change: the rigid
// bodies, and any other object until a step has found it static and asleep. A course holds a few
// hundred static colliders and one ball, and Bullet's own walks cost more per step than the ball's
// collisions did. The visited objects are walked in the order of the world's object array, and
// every object ends each step in the state Bullet's walks leave it in, so the simulation is the
// same to the last bit.
//
// What it relies on: an object that is not a rigid body, once a step has found it static (or
// kinematic) and asleep, stays so while it is in the world: to wake it or change its flags, take
// it out and add it again. Nothing but the step writes its island tag, companion id or hit
// fraction. Moving it and refreshing its box (updateSingleAabb) are fine.
class ActiveSetWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^
                                       btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // How many objects the step visits.
    size_t visitedCount() const { return visited_.size(); }
    // Whether every object the step leaves out is still what that assumes: not a rigid body,
    // static or kinematic, asleep, with the island state a step gives such an object.
    bool restLeftAsBulletWould() const;

protected:
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;

private:
    void forget(btCollisionObject* object);
    // Puts `visited_` in the order of the world's object array, which removals reshuffle.
    void sortVisited();

    std::vector<btCollisionObject*> visited_;
    bool sorted_ = true;
};

}  // namespace ls
