#include "platform/physics/ActiveSetWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace ls {

namespace {

// An object Bullet's walks pass over without a change, once a step has set its island state.
bool restsForGood(const btCollisionObject* o) {
    return !btRigidBody::upcast(o) && o->isStaticOrKinematicObject() && !o->isActive();
}

}  // namespace

void ActiveSetWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    visited_.push_back(object);
    sorted_ = false;
}

void ActiveSetWorld::removeCollisionObject(btCollisionObject* object) {
    forget(object);
    // Goes through removeRigidBody for a rigid body, which forgets it again, harmlessly.
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void ActiveSetWorld::removeRigidBody(btRigidBody* body) {
    forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void ActiveSetWorld::forget(btCollisionObject* object) {
    auto it = std::find(visited_.begin(), visited_.end(), object);
    if (it != visited_.end()) visited_.erase(it);
    // The world fills the hole with its last object, which may be one of ours.
    sorted_ = false;
}

void ActiveSetWorld::sortVisited() {
    if (sorted_) return;
    std::sort(visited_.begin(), visited_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    sorted_ = true;
}

void ActiveSetWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    BT_PROFILE("updateAabbs");
    sortVisited();
    for (btCollisionObject* o : visited_)
        if (o->isActive()) updateSingleAabb(o);
}

void ActiveSetWorld::saveKinematicState(btScalar timeStep) {
    sortVisited();
    for (btCollisionObject* o : visited_) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

// Bullet's island manager numbers the objects that are neither static nor kinematic in the order
// of the object array, unites the numbers of touching pairs, and stores each one's island; every
// other object gets island -1 and companion -2. The same here, over the visited objects.
void ActiveSetWorld::calculateSimulationIslands() {
    BT_PROFILE("calculateSimulationIslands");
    sortVisited();
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    btUnionFind& unions = islands.getUnionFind();

    int index = 0;
    for (btCollisionObject* o : visited_) {
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(btScalar(1.));
    }
    islands.initUnionFind(index);
    islands.findUnions(getDispatcher(), this);

    // Speculative contacts and constraints join islands too, as in btDiscreteDynamicsWorld.
    for (int i = 0; i < m_predictiveManifolds.size(); i++) {
        const btPersistentManifold* manifold = m_predictiveManifolds[i];
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
            unions.unite(a->getIslandTag(), b->getIslandTag());
    }
    for (int i = 0; i < m_constraints.size(); i++) {
        const btTypedConstraint* constraint = m_constraints[i];
        if (!constraint->isEnabled()) continue;
        const btRigidBody& a = constraint->getRigidBodyA();
        const btRigidBody& b = constraint->getRigidBodyB();
        if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject())
            unions.unite(a.getIslandTag(), b.getIslandTag());
    }

    index = 0;
    for (btCollisionObject* o : visited_) {
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(unions.find(index));
            // Where the solver finds the body: its place in the object array.
            unions.getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            index++;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }

    // Its island state now set, an object that rests for good needs no further visits.
    visited_.erase(std::remove_if(visited_.begin(), visited_.end(), restsForGood), visited_.end());
}

bool ActiveSetWorld::restLeftAsBulletWould() const {
    for (int i = 0; i < m_collisionObjects.size(); i++) {
        const btCollisionObject* o = m_collisionObjects[i];
        if (std::find(visited_.begin(), visited_.end(), o) != visited_.end()) continue;
        if (!restsForGood(o) || o->getIslandTag() != -1 || o->getCompanionId() != -2 ||
            o->getHitFraction() != btScalar(1.))
            return false;
    }
    return true;
}

}  // namespace ls
