#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsDetail.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {

// A manifold point this close counts as touching. Resting contacts hover around zero, a little
// either side, and a trigger's points carry the true separation.
constexpr float kTouchDistance = 0.005f;

btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

bool isTriangleMesh(const btCollisionObjectWrapper* w) {
    const int type = w->getCollisionObject()->getCollisionShape()->getShapeType();
    return type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Called by Bullet for new contact points of objects flagged CF_CUSTOM_MATERIAL_CALLBACK (our
// meshes): turns contact normals at inner triangle edges back to the face normal.
bool adjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                         const btCollisionObjectWrapper* w1, int part1, int index1) {
    if (isTriangleMesh(w1))
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    else if (isTriangleMesh(w0))
        btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
    return false;
}

uint64_t pairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }
uint32_t lowId(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t highId(uint64_t key) { return static_cast<uint32_t>(key & 0xffffffffu); }

btTransform nodeTransform(const Node& n) { return btTransform(toBt(n.rotation()), toBt(n.position())); }

bool isConcave(const btCollisionShape* s) { return s && s->isConcave(); }

btVector3 inertiaFor(const btCollisionShape* shape, float mass) {
    btVector3 inertia(0, 0, 0);
    if (!shape || isConcave(shape)) return inertia;
    if (auto* c = dynamic_cast<const btCompoundShape*>(shape)) {
        for (int i = 0; i < c->getNumChildShapes(); ++i)
            if (isConcave(c->getChildShape(i))) return inertia;
        if (c->getNumChildShapes() == 0) return inertia;
    }
    shape->calculateLocalInertia(mass, inertia);
    return inertia;
}

// The smallest half-size of the body's shapes: the sweep radius for continuous collision.
float sweepRadius(const btCollisionShape* shape) {
    if (!shape) return 0;
    if (auto* c = dynamic_cast<const btCompoundShape*>(shape)) {
        float r = 0;
        for (int i = 0; i < c->getNumChildShapes(); ++i) {
            const float ri = sweepRadius(c->getChildShape(i));
            if (ri > 0 && (r == 0 || ri < r)) r = ri;
        }
        return r;
    }
    if (auto* s = dynamic_cast<const btSphereShape*>(shape)) return s->getRadius();
    if (auto* k = dynamic_cast<const btCapsuleShape*>(shape)) return k->getRadius();
    if (auto* b = dynamic_cast<const btBoxShape*>(shape)) {
        const btVector3 h = b->getHalfExtentsWithMargin();
        return std::min({h.x(), h.y(), h.z()});
    }
    return 0;
}

// Closest point of one convex part (in world space, placed by `t`) to `p`; true when p is inside.
bool closestOnPart(const btCollisionShape* s, const btTransform& t, const btVector3& p, btVector3& out) {
    const btVector3 local = t.invXform(p);
    btVector3 q = local;
    bool inside = false;
    if (auto* sphere = dynamic_cast<const btSphereShape*>(s)) {
        const btScalar r = sphere->getRadius();
        const btScalar d = local.length();
        inside = d < r;
        if (!inside) q = local * (r / d);
    } else if (auto* box = dynamic_cast<const btBoxShape*>(s)) {
        const btVector3 h = box->getHalfExtentsWithMargin();
        q.setValue(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                   btClamped(local.z(), -h.z(), h.z()));
        inside = q == local;
    } else if (auto* cap = dynamic_cast<const btCapsuleShape*>(s)) {
        const btScalar hh = cap->getHalfHeight();
        const btVector3 axis(0, btClamped(local.y(), -hh, hh), 0);
        const btVector3 d = local - axis;
        const btScalar len = d.length();
        inside = len < cap->getRadius();
        if (!inside) q = axis + d * (cap->getRadius() / len);
    } else {
        btVector3 lo, hi;
        s->getAabb(btTransform::getIdentity(), lo, hi);
        q.setValue(btClamped(local.x(), lo.x(), hi.x()), btClamped(local.y(), lo.y(), hi.y()),
                   btClamped(local.z(), lo.z(), hi.z()));
        inside = q == local;
    }
    out = t * q;
    return inside;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// BodyHandle

BodyHandle::BodyHandle(PhysicsWorld::Impl* w, Node* n, Rigidbody* rb, Collider* sc)
    : world(w), node(n), rigidbody(rb), staticCollider(sc) {
    if (rb) {
        btRigidBody::btRigidBodyConstructionInfo info(rb->mass, nullptr, nullptr, btVector3(0, 0, 0));
        object = std::make_unique<btRigidBody>(info);
    } else {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    object->setUserPointer(this);
    // Speculative contacts cancel the approach speed at short steps, and with it the bounce.
    object->setContactProcessingThreshold(0);
    if (n) object->setWorldTransform(nodeTransform(*n));
    if (auto* b = rigid()) b->setInterpolationWorldTransform(object->getWorldTransform());
    if (world) world->registerHandle(this);
}

BodyHandle::~BodyHandle() {
    if (world) world->unregisterHandle(this, false);
    if (watching) node->removeTransformWatcher(this);
}

void BodyHandle::worldTransformMayHaveChanged() {
    if (queued || !world || !inWorld) return;
    queued = true;
    world->moved.push_back(this);
}

bool BodyHandle::isDynamic() const { return rigidbody && !rigidbody->isKinematic(); }

bool BodyHandle::takeNodeChain() {
    bool changed = false;
    size_t i = 0;
    for (const Node* n = node; n; n = n->parent(), ++i) {
        if (i == synced.size()) {
            synced.push_back({n, n->localPosition(), n->localRotation(), n->localScale()});
            changed = true;
            continue;
        }
        Link& l = synced[i];
        if (l.node != n || l.position != n->localPosition() || l.rotation != n->localRotation() ||
            l.scale != n->localScale()) {
            l = {n, n->localPosition(), n->localRotation(), n->localScale()};
            changed = true;
        }
    }
    if (i != synced.size()) {
        synced.resize(i);
        changed = true;
    }
    return changed;
}

void BodyHandle::recordNode() {
    synced.clear();  // keeps its capacity: no allocation once the depth is known
    if (synced.capacity() == 0) {
        // Made at its size at once: a course's colliders join by the hundred in every run.
        size_t depth = 0;
        for (const Node* n = node; n; n = n->parent()) ++depth;
        synced.reserve(depth);
    }
    for (const Node* n = node; n; n = n->parent())
        synced.push_back({n, n->localPosition(), n->localRotation(), n->localScale()});
    syncedStamp = node->transformStamp();
}

void applyKinematicState(BodyHandle& h) {
    btRigidBody* b = h.rigid();
    if (!b) return;
    const Rigidbody& rb = *h.rigidbody;
    if (rb.isKinematic()) {
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setMassProps(rb.mass, inertiaFor(b->getCollisionShape(), rb.mass));
    b->updateInertiaTensor();
    b->setInterpolationWorldTransform(b->getWorldTransform());
    // The world sets gravity only on bodies that join it dynamic; a body that was kinematic when
    // it joined has none until told.
    if (rb.useGravity && h.world)
        b->setGravity(h.world->world.getGravity());
    else
        b->setGravity(btVector3(0, 0, 0));
    b->forceActivationState(rb.neverSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b->activate(true);
}

bool closestPointOnBody(const BodyHandle& h, const Vec3& point, Vec3& closest) {
    const btTransform& t = h.object->getWorldTransform();
    const btCollisionShape* shape = h.object->getCollisionShape();
    const btVector3 p = toBt(point);
    closest = toVec(t.getOrigin());
    if (!shape) return false;
    btScalar best = BT_LARGE_FLOAT;
    auto consider = [&](const btCollisionShape* s, const btTransform& at) {
        btVector3 q;
        if (closestOnPart(s, at, p, q)) {
            best = 0;
            return true;
        }
        const btScalar d = (q - p).length2();
        if (d < best) {
            best = d;
            closest = toVec(q);
        }
        return false;
    };
    bool inside = false;
    if (auto* c = dynamic_cast<const btCompoundShape*>(shape)) {
        for (int i = 0; i < c->getNumChildShapes() && !inside; ++i)
            inside = consider(c->getChildShape(i), t * c->getChildTransform(i));
    } else {
        inside = consider(shape, t);
    }
    // From inside, the push acts on the centre of mass.
    if (inside) closest = toVec(t.getOrigin());
    return inside;
}

// ---------------------------------------------------------------------------------------------
// World bookkeeping

PhysicsWorld::Impl::Impl() {
    // Bullet's combine hooks are process-wide; setting them again is harmless.
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    gContactAddedCallback = &adjustInternalEdges;
    world.setGravity(btVector3(0, -9.81f, 0));
    // Shallow penetrations resolved by the velocity solver add energy and spoil bounces.
    world.getSolverInfo().m_splitImpulse = 1;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 1e30f;
    // Static bounding boxes are refreshed only when their node moves (see syncFromNodes).
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    for (BodyHandle* h : live) {
        if (auto* b = h->rigid())
            world.removeRigidBody(b);
        else
            world.removeCollisionObject(h->object.get());
        h->inWorld = false;
        h->queued = false;
        h->waiting = false;
        if (h->watching) h->node->removeTransformWatcher(h);
        h->watching = false;
    }
    live.clear();
    liveRigid.clear();
    moved.clear();
    waiting.clear();
    nearStatics.clear();
    for (auto& [id, h] : handles) {
        if (h->heldOut) {
            dropHeldLeaf(h);
            h->inWorld = false;
            h->queued = false;
            if (h->watching) h->node->removeTransformWatcher(h);
            h->watching = false;
        }
        h->nearStatic = false;
        h->world = nullptr;
    }
    handles.clear();
}

void PhysicsWorld::Impl::registerHandle(BodyHandle* h) {
    h->id = nextId++;
    handles[h->id] = h;
}

void PhysicsWorld::Impl::unregisterHandle(BodyHandle* h, bool notify) {
    if (h->inWorld) removeFromWorld(h, notify);
    previous.erase(std::remove_if(previous.begin(), previous.end(),
                                  [id = h->id](const ContactPair& p) {
                                      return lowId(p.key) == id || highId(p.key) == id;
                                  }),
                   previous.end());
    dirtyList.erase(std::remove(dirtyList.begin(), dirtyList.end(), h), dirtyList.end());
    moved.erase(std::remove(moved.begin(), moved.end(), h), moved.end());
    h->queued = false;
    handles.erase(h->id);
    h->world = nullptr;
}

BodyHandle* PhysicsWorld::Impl::find(uint32_t id) const {
    auto it = handles.find(id);
    return it == handles.end() ? nullptr : it->second;
}

void PhysicsWorld::Impl::markDirty(BodyHandle* h) {
    if (h->dirty) return;
    h->dirty = true;
    dirtyList.push_back(h);
}

void PhysicsWorld::Impl::flushDirty() {
    while (!dirtyList.empty()) {
        scratch.clear();
        scratch.swap(dirtyList);
        for (BodyHandle* h : scratch) {
            h->dirty = false;
            rebuild(h);
        }
    }
}

void PhysicsWorld::Impl::rebuild(BodyHandle* h) {
    // Out of Bullet only: a shape change keeps the pair records, so a contact that goes on is
    // still reported as persisting.
    if (h->inWorld) detachBullet(h);
    if (!h->enabled || !h->node) return;

    h->colliders = h->attached;
    const Vec3 scale = h->node->lossyScale();
    std::shared_ptr<const ShapeSet> shapes = shapeCache.shapesFor(h->colliders, scale);
    h->object->setCollisionShape(shapes->shape.get());
    // Read at every step for a Rigidbody (see measureReach), and the same while the shape is.
    shapes->shape->getBoundingSphere(h->sphereCentre, h->sphereRadius);
    std::swap(h->shapes, shapes);  // the old shapes go at the end of this scope, after the switch
    h->builtScale = scale;

    bool trigger = !h->colliders.empty();
    bool mesh = false;
    for (Collider* c : h->colliders) {
        trigger = trigger && c->isTrigger;
        mesh = mesh || shapeAs<MeshCollider>(c) != nullptr;
    }
    int flags = h->object->getCollisionFlags();
    flags = trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                    : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags = mesh ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK
                 : flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    h->object->setCollisionFlags(flags);
    h->staticTrigger = trigger && !h->rigidbody;
    applyMaterial(*h);

    if (btRigidBody* b = h->rigid()) {
        const Rigidbody& rb = *h->rigidbody;
        b->setDamping(rb.linearDamping, rb.angularDamping);
        b->setFlags(rb.useGravity ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                  : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (!rb.useGravity) b->setGravity(btVector3(0, 0, 0));
        const float r = rb.continuousCollision ? sweepRadius(b->getCollisionShape()) : 0.0f;
        b->setCcdMotionThreshold(r);
        b->setCcdSweptSphereRadius(0.9f * r);
    }
    addToWorld(h);
}

void PhysicsWorld::Impl::addToWorld(BodyHandle* h) {
    const btTransform t = nodeTransform(*h->node);
    h->object->setWorldTransform(t);
    if (btRigidBody* b = h->rigid()) {
        b->setInterpolationWorldTransform(t);
        // Join as a moving body, whatever the kinematic state: Bullet lists a body among the
        // moving ones only if it is not static when added, and a kinematic body switched back
        // later must be on that list. The explicit group keeps it pairing with static triggers.
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(h->rigidbody->mass, inertiaFor(b->getCollisionShape(), h->rigidbody->mass));
        b->updateInertiaTensor();
        world.addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        applyKinematicState(*h);
    } else if (!h->staticTrigger && std::isfinite(staticReach)) {
        // Out of Bullet until the next step or ray finds a Rigidbody near (see gateStatics).
        h->heldOut = true;
        h->heldVolume = heldBox(*h);
        heldStill.insert(h);
        heldOutChanged = true;
    } else {
        world.addCollisionObject(h->object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Asleep, a static object costs nothing per step; moving its node refreshes it.
        h->object->forceActivationState(ISLAND_SLEEPING);
    }
    if (h->staticTrigger) {
        btVector3 centre;
        btScalar radius = 0;
        h->object->getCollisionShape()->getBoundingSphere(centre, radius);
        h->reachRadius = centre.length() + radius;
    }
    h->inWorld = true;
    if (!h->heldOut) {
        h->liveOrder = nextLiveOrder++;
        live.push_back(h);
    }
    if (h->rigid()) liveRigid.push_back(h);
    // Watching before the record, which brings the node's world values up to date: its next
    // move is then reported.
    if (!h->watching) h->node->addTransformWatcher(h);
    h->watching = true;
    h->recordNode();
}

void PhysicsWorld::Impl::detachBullet(BodyHandle* h) {
    if (!h->inWorld) return;
    if (h->heldOut) {
        dropHeldLeaf(h);
    } else {
        if (btRigidBody* b = h->rigid())
            world.removeRigidBody(b);
        else
            world.removeCollisionObject(h->object.get());
        eraseLive(h);
    }
    if (h->nearStatic) nearStatics.erase(std::find(nearStatics.begin(), nearStatics.end(), h));
    h->nearStatic = false;
    h->inWorld = false;
    if (h->rigid()) liveRigid.erase(std::remove(liveRigid.begin(), liveRigid.end(), h), liveRigid.end());
    if (h->watching) h->node->removeTransformWatcher(h);
    h->watching = false;
    if (h->waiting) waiting.erase(std::remove(waiting.begin(), waiting.end(), h), waiting.end());
    h->waiting = false;
    // A queued entry is dropped at the next sync; the body is recorded afresh when it rejoins.
}

void PhysicsWorld::Impl::removeFromWorld(BodyHandle* h, bool notify) {
    detachBullet(h);
    // Forget every pair of this body first, then tell the partners that stay: their callbacks
    // may remove further bodies, which walks the same list.
    std::vector<uint32_t> owed;
    for (auto it = previous.begin(); it != previous.end();) {
        const uint32_t lo = lowId(it->key), hi = highId(it->key);
        if (lo != h->id && hi != h->id) {
            ++it;
            continue;
        }
        const bool partnerEntered = lo == h->id ? it->enteredHigh : it->enteredLow;
        if (notify && it->trigger && partnerEntered) owed.push_back(lo == h->id ? hi : lo);
        it = previous.erase(it);
    }
    for (uint32_t partner : owed) deliverSide(partner, h->node, Report::TriggerExit);
}

// Game code may move or scale the node of any body between steps: static and kinematic bodies
// follow their nodes, a dynamic body is placed where its node now is. Only the bodies their nodes
// reported are looked at, in the order of `live`, so that Bullet is told of the moves in the same
// order as by a walk of every body.
void PhysicsWorld::Impl::syncFromNodes(float h) {
    if (!moved.empty()) syncMoved();
    // Both gates look at where the Rigidbodies will be, once every body stands where it will.
    const bool gate = h > 0 && std::isfinite(staticReach) &&
                      (!heldStill.empty() || heldMoving.m_root || !nearStatics.empty());
    if (waiting.empty() && !gate) return;
    measureReach(h);
    if (!waiting.empty()) refreshWaiting(h);
    if (gate) gateStatics();
}

void PhysicsWorld::Impl::syncMoved() {
    movedScratch.clear();
    movedScratch.swap(moved);
    std::sort(movedScratch.begin(), movedScratch.end(),
              [](const BodyHandle* a, const BodyHandle* b) { return a->liveOrder < b->liveOrder; });
    scratch.clear();
    for (BodyHandle* h : movedScratch) {
        h->queued = false;
        // A waiting trigger is looked at below, from its node's place alone.
        if (!h->inWorld || h->waiting || !h->nodeMayHaveMoved()) continue;
        // Written, but to the values it had (a setter given the same numbers, a move and back):
        // the body stays as it is.
        const bool chainChanged = h->takeNodeChain();
        h->syncedStamp = h->node->transformStamp();
        if (!chainChanged) continue;
        if (h->node->lossyScale() != h->builtScale) {
            scratch.push_back(h);
            continue;
        }
        const btTransform t = nodeTransform(*h->node);
        h->object->setWorldTransform(t);
        if (h->heldOut) {
            // The leaf is widened as it is moved, so that a static moving a little at every
            // step stays where it is in the tree most of the time; a wider leaf only ever brings
            // it in sooner.
            // One that moves (the camera's shooting collider, the keeper) goes to a tree of the
            // few that do, where a move that outgrows its leaf costs a walk of a handful of
            // leaves and not of the course's hundreds. Its leaf keeps the volume it had, so the
            // two trees together hold the boxes the one would.
            if (!h->heldMoves) {
                heldStill.remove(h);
                h->heldLeaf = heldMoving.insert(h->heldVolume, h);
                h->heldMoves = true;
            }
            btDbvtVolume box = heldBox(*h);
            if (heldMoving.update(h->heldLeaf, box, 0.5f * staticReach)) heldOutChanged = true;
            h->heldVolume = h->heldLeaf->volume;
            continue;
        }
        if (h->staticTrigger) {
            // Its box is refreshed below, once every body of the step stands where it will.
            if (!h->waiting) waiting.push_back(h);
            h->waiting = true;
            continue;
        }
        if (btRigidBody* b = h->rigid()) {
            // A kinematic body keeps its old interpolation transform, so the step derives its
            // velocity from the move and it pushes what it meets.
            if (h->isDynamic()) b->setInterpolationWorldTransform(t);
            b->activate(true);
        }
        world.updateSingleAabb(h->object.get());
    }
    for (BodyHandle* h : scratch) rebuild(h);
}

void PhysicsWorld::Impl::measureReach(float h) {
    reach.clear();
    if (!(h > 0)) return;
    for (const BodyHandle* r : liveRigid) {
        const btRigidBody* b = r->rigid();
        const btScalar radius = r->sphereRadius;
        const btVector3 centre = b->getWorldTransform() * r->sphereCentre;
        const btVector3 extent(radius, radius, radius);
        btVector3 lo = centre - extent, hi = centre + extent;
        btScalar travel = 0;
        if (!b->isStaticOrKinematicObject()) {
            // The step finds pairs over the body's place now and where its velocity, with
            // gravity and the forces applied for this step, will carry it.
            const btVector3 v =
                b->getLinearVelocity() + (b->getTotalForce() * b->getInvMass() + b->getGravity()) * h;
            const btVector3 to = centre + v * h;
            lo.setMin(to - extent);
            hi.setMax(to + extent);
            travel = v.length() * h;
        }
        reach.push_back({lo, hi, travel});
    }
}

// The flocks' birds are triggers that fly every step, and refreshing a box in the broadphase
// (taking its leaf out of the tree, putting it back, querying both trees for pairs) is most of
// Bullet's work for them. Only a Rigidbody can pair with a static trigger, so a trigger far from
// every Rigidbody lets its box, and then its place in Bullet, lag behind its node; both are
// brought along on the step a Rigidbody could come near, or before a ray. Nothing can touch it
// in between, so enters and exits fall on the steps they would have anyway. While it waits, the
// only work of a step is a look at where its node is.
void PhysicsWorld::Impl::refreshWaiting(float h) {
    const bool everyOne = !(h > 0) || !std::isfinite(triggerReach);
    const btVector3 grow(triggerReach, triggerReach, triggerReach);
    size_t kept = 0;
    for (size_t i = 0; i < waiting.size(); ++i) {
        BodyHandle* t = waiting[i];
        // Read without bringing the node's world values up to date: a flock moves every bird
        // at every step, and the node's cache, left out of date, keeps those moves from
        // reaching the bird and its watcher.
        Vec3 position, scale;
        t->node->peekPositionAndScale(position, scale);
        // A scale other than the shape's: the body is rebuilt at once.
        bool near = everyOne || scale != t->builtScale;
        if (!near) {
            // Both boxes count: the one in the broadphase must not stay near a body either, or
            // a pair could stand on a place the trigger has left.
            const btVector3 at = toBt(position);
            const btVector3 extent(t->reachRadius, t->reachRadius, t->reachRadius);
            btVector3 lo = at - extent, hi = at + extent;
            const btBroadphaseProxy* proxy = t->object->getBroadphaseHandle();
            lo.setMin(proxy->m_aabbMin);
            hi.setMax(proxy->m_aabbMax);
            for (const Reach& r : reach) {
                if (TestAabbAgainstAabb2(lo, hi, r.lo - grow, r.hi + grow)) {
                    near = true;
                    break;
                }
            }
        }
        if (near)
            stopWaiting(t);
        else
            waiting[kept++] = t;
    }
    waiting.resize(kept);
}

void PhysicsWorld::Impl::stopWaiting(BodyHandle* h) {
    h->waiting = false;
    h->recordNode();
    if (h->node->lossyScale() != h->builtScale) {
        rebuild(h);
        return;
    }
    h->object->setWorldTransform(nodeTransform(*h->node));
    world.updateSingleAabb(h->object.get());
}

int HeldGrid::cellOf(btScalar z) {
    constexpr btScalar kEnd = btScalar(kCell) * (1 << 24);
    if (!(z > -kEnd)) return -(1 << 24);
    if (!(z < kEnd)) return 1 << 24;
    return static_cast<int>(std::floor(z / kCell));
}

void HeldGrid::insert(BodyHandle* h) {
    const int lo = cellOf(h->heldVolume.Mins().z()), hi = cellOf(h->heldVolume.Maxs().z());
    if (hi - lo >= kWide) {
        wide_.push_back(h);
    } else {
        for (int c = lo; c <= hi; ++c) cells_[c].push_back(h);
    }
    ++count_;
}

void HeldGrid::remove(BodyHandle* h) {
    auto drop = [h](std::vector<BodyHandle*>& v) {
        auto at = std::find(v.begin(), v.end(), h);
        if (at == v.end()) return;
        *at = v.back();
        v.pop_back();
    };
    const int lo = cellOf(h->heldVolume.Mins().z()), hi = cellOf(h->heldVolume.Maxs().z());
    if (hi - lo >= kWide) {
        drop(wide_);
    } else {
        for (int c = lo; c <= hi; ++c) {
            auto cell = cells_.find(c);
            if (cell == cells_.end()) continue;
            drop(cell->second);
            if (cell->second.empty()) cells_.erase(cell);
        }
    }
    --count_;
}

void HeldGrid::query(const btDbvtVolume& box, std::vector<BodyHandle*>& out) const {
    auto look = [&](const std::vector<BodyHandle*>& v) {
        for (BodyHandle* h : v)
            if (Intersect(h->heldVolume, box)) out.push_back(h);
    };
    look(wide_);
    const int lo = cellOf(box.Mins().z()), hi = cellOf(box.Maxs().z());
    if (static_cast<size_t>(hi - lo) >= cells_.size()) {
        for (const auto& [c, v] : cells_)
            if (c >= lo && c <= hi) look(v);
        return;
    }
    for (int c = lo; c <= hi; ++c) {
        auto cell = cells_.find(c);
        if (cell != cells_.end()) look(cell->second);
    }
}

namespace {

// Collects the bodies of the leaves a query of the held-out tree meets.
struct HeldOutHits final : btDbvt::ICollide {
    std::vector<BodyHandle*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<BodyHandle*>(leaf->data)); }
};

// Whether the box comes within `grow` (and the body's travel) of a Rigidbody's box.
bool withinReach(const std::vector<PhysicsWorld::Impl::Reach>& reach, const btVector3& lo,
                 const btVector3& hi, btScalar grow) {
    for (const PhysicsWorld::Impl::Reach& r : reach) {
        const btScalar g = grow + r.travel;
        if (TestAabbAgainstAabb2(lo, hi, r.lo - btVector3(g, g, g), r.hi + btVector3(g, g, g))) return true;
    }
    return false;
}

}  // namespace

void PhysicsWorld::Impl::gateStatics() {
    // Out first: those every Rigidbody has left far behind, with no contact on record (a pair
    // that touched is held on to until its exit has been told).
    size_t kept = 0;
    for (BodyHandle* s : nearStatics) {
        const btBroadphaseProxy* proxy = s->object->getBroadphaseHandle();
        bool stays = withinReach(reach, proxy->m_aabbMin, proxy->m_aabbMax, 3 * staticReach);
        for (size_t i = 0; i < previous.size() && !stays; ++i)
            stays = lowId(previous[i].key) == s->id || highId(previous[i].key) == s->id;
        if (stays) {
            nearStatics[kept++] = s;
            continue;
        }
        s->nearStatic = false;
        holdOut(s);
    }
    nearStatics.resize(kept);
    if (heldStill.empty() && !heldMoving.m_root) return;
    // In: those within reach, in the order they were made, whatever the shape of the tree. The
    // last query asked for wider boxes than it needed: while each box needed now lies within
    // the one asked for, and no box in the tree has joined or grown since, it has nothing new.
    bool ask = heldOutChanged || queried.size() != reach.size();
    for (size_t i = 0; i < reach.size() && !ask; ++i) {
        const btScalar g = staticReach + reach[i].travel;
        ask = !queried[i].Contain(
            btDbvtVolume::FromMM(reach[i].lo - btVector3(g, g, g), reach[i].hi + btVector3(g, g, g)));
    }
    if (!ask) return;
    heldOutChanged = false;
    queried.clear();
    joining.clear();
    HeldOutHits hits;
    hits.out = &joining;
    for (const Reach& r : reach) {
        const btScalar g = 1.5f * staticReach + r.travel;
        queried.push_back(btDbvtVolume::FromMM(r.lo - btVector3(g, g, g), r.hi + btVector3(g, g, g)));
        heldStill.query(queried.back(), joining);
        heldMoving.collideTV(heldMoving.m_root, queried.back(), hits);
    }
    if (joining.empty()) return;
    std::sort(joining.begin(), joining.end(),
              [](const BodyHandle* a, const BodyHandle* b) { return a->id < b->id; });
    joining.erase(std::unique(joining.begin(), joining.end()), joining.end());
    for (BodyHandle* s : joining) bringIn(s);
}

btDbvtVolume PhysicsWorld::Impl::heldBox(const BodyHandle& h) {
    btVector3 lo, hi;
    h.object->getCollisionShape()->getAabb(h.object->getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

void PhysicsWorld::Impl::holdOut(BodyHandle* h) {
    world.removeCollisionObject(h->object.get());
    eraseLive(h);
    h->heldOut = true;
    h->heldVolume = heldBox(*h);
    heldStill.insert(h);
    heldOutChanged = true;
}

void PhysicsWorld::Impl::dropHeldLeaf(BodyHandle* h) {
    if (h->heldMoves)
        heldMoving.remove(h->heldLeaf);
    else
        heldStill.remove(h);
    h->heldLeaf = nullptr;
    h->heldMoves = false;
    h->heldOut = false;
}

void PhysicsWorld::Impl::bringIn(BodyHandle* h) {
    dropHeldLeaf(h);
    world.addCollisionObject(h->object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    h->object->forceActivationState(ISLAND_SLEEPING);
    h->liveOrder = nextLiveOrder++;
    live.push_back(h);
    h->nearStatic = true;
    nearStatics.push_back(h);
}

void PhysicsWorld::Impl::eraseLive(BodyHandle* h) {
    // `live` stands in the order of liveOrder: the body is found by halving, not by a walk past
    // the hundreds of colliders of a course (a tile's colliders leave it every few steps).
    auto at = std::lower_bound(live.begin(), live.end(), h->liveOrder,
                               [](const BodyHandle* x, uint64_t order) { return x->liveOrder < order; });
    if (at != live.end() && *at == h) live.erase(at);
}

void PhysicsWorld::Impl::writeBack() {
    for (BodyHandle* h : liveRigid) {
        if (!h->isDynamic()) continue;
        const btTransform& t = h->object->getWorldTransform();
        h->node->setPosition(toVec(t.getOrigin()));
        h->node->setRotation(toQuat(t.getRotation()));
        h->recordNode();
    }
}

void PhysicsWorld::Impl::report() {
    current.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int k = 0; k < m->getNumContacts() && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= kTouchDistance;
        if (!touching) continue;
        auto* a = static_cast<BodyHandle*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<BodyHandle*>(m->getBody1()->getUserPointer());
        if (!a || !b || a == b) continue;
        const bool trigger = !a->object->hasContactResponse() || !b->object->hasContactResponse();
        // Like a kinematic body resting on the ground, two bodies that physics does not move
        // touch without a collision to report.
        if (!trigger && !a->isDynamic() && !b->isDynamic()) continue;
        current.push_back({pairKey(a->id, b->id), trigger, false, false});
    }
    std::sort(current.begin(), current.end(),
              [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const ContactPair& x, const ContactPair& y) { return x.key == y.key; }),
                  current.end());

    // Diff against the previous step; both lists are sorted by key.
    events.clear();
    size_t p = 0;
    for (ContactPair& c : current) {
        while (p < previous.size() && previous[p].key < c.key) {
            if (previous[p].trigger) events.push_back({previous[p], Report::TriggerExit});
            ++p;
        }
        if (p < previous.size() && previous[p].key == c.key) {
            c.enteredLow = previous[p].enteredLow;
            c.enteredHigh = previous[p].enteredHigh;
            if (!c.trigger) events.push_back({c, Report::CollisionStay});
            ++p;
        } else {
            events.push_back({c, c.trigger ? Report::TriggerEnter : Report::CollisionEnter});
        }
    }
    for (; p < previous.size(); ++p)
        if (previous[p].trigger) events.push_back({previous[p], Report::TriggerExit});
    previous.swap(current);

    // Callbacks may destroy or deactivate nodes (removing bodies, which edits `previous`) but
    // never reach `events`.
    for (const Event& e : events) deliver(e.pair, e.kind);
}

void PhysicsWorld::Impl::deliver(const ContactPair& pair, Report kind) {
    const uint32_t ids[2] = {lowId(pair.key), highId(pair.key)};
    for (int side = 0; side < 2; ++side) {
        BodyHandle* self = find(ids[side]);
        BodyHandle* other = find(ids[1 - side]);
        if (!self || !other) return;
        if (kind == Report::TriggerExit) {
            if (side == 0 ? pair.enteredLow : pair.enteredHigh) deliverSide(self->id, other->node, kind);
            continue;
        }
        // A body taken out of the world by an earlier callback gets no further news of this step.
        if (!self->inWorld || !other->inWorld) return;
        if (kind == Report::TriggerEnter || kind == Report::CollisionEnter) {
            auto it = std::lower_bound(previous.begin(), previous.end(), pair.key,
                                       [](const ContactPair& x, uint64_t k) { return x.key < k; });
            if (it == previous.end() || it->key != pair.key) return;
            (side == 0 ? it->enteredLow : it->enteredHigh) = true;
        }
        deliverSide(self->id, other->node, kind);
    }
}

void PhysicsWorld::Impl::deliverSide(uint32_t selfId, Node* otherNode, Report kind) {
    BodyHandle* self = find(selfId);
    if (!self || !self->node || !otherNode) return;
    Ref<Node> selfRef(self->node);
    Ref<Node> otherRef(otherNode);
    Node* n = self->node;
    // A callback may destroy either node at once: test both before touching `n` again, the loop
    // condition included.
    for (size_t i = 0; selfRef && otherRef && i < n->components().size(); ++i) {
        Component* c = n->components()[i].get();
        // Skip components already torn down on a node whose release is under way.
        if (!*c->token() || !c->isActiveAndEnabled()) continue;
        switch (kind) {
            case Report::CollisionEnter:
                c->onCollisionEnter(Collision{otherNode});
                break;
            case Report::CollisionStay:
                c->onCollisionStay(Collision{otherNode});
                break;
            case Report::TriggerEnter:
                c->onTriggerEnter(otherNode);
                break;
            case Report::TriggerExit:
                c->onTriggerExit(otherNode);
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float h) {
    if (!(h > 0)) return;
    impl_->flushDirty();
    impl_->syncFromNodes(h);
    if (impl_->trace) impl_->trace->step(impl_->live, h);
    // Exactly one step of h: no Bullet accumulator, so forces added for this step apply once.
    impl_->world.stepSimulation(h, 0, h);
    impl_->writeBack();
    impl_->report();
}

Vec3 PhysicsWorld::gravity() const { return toVec(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(toBt(g));
    // The world updates awake bodies only; the rest learn it when they next join or wake.
    for (BodyHandle* h : impl_->liveRigid)
        if (h->isDynamic() && h->rigidbody->useGravity) h->rigid()->setGravity(toBt(g));
}

namespace {

struct AllHits final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int part;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        auto* h = static_cast<const BodyHandle*>(o->getUserPointer());
        // A compound reports the child it hit as the "triangle" index; one shape is part 0, and
        // a mesh hit once per triangle still counts once.
        int part = 0;
        if (h && h->shapes && h->shapes->compound && r.m_localShapeInfo)
            part = r.m_localShapeInfo->m_triangleIndex;
        const btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({o, part, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

}  // namespace

std::vector<PhysicsWorld::RayHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                           float maxDistance) const {
    std::vector<RayHit> out;
    const float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0)) return out;
    // Game code may have moved colliders since the last step; the ray sees them where they are.
    impl_->flushDirty();
    impl_->syncFromNodes(0);
    const Vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    if (!impl_->heldStill.empty() || impl_->heldMoving.m_root) {
        // The held-out statics the ray passes join Bullet first, in the order they were made.
        std::vector<BodyHandle*>& joining = impl_->joining;
        joining.clear();
        HeldOutHits hits;
        hits.out = &joining;
        // Rays are few: each still one is looked at, as a leaf of a tree of its own, which
        // makes the test the one a tree of them all would make.
        for (const auto& [id, h] : impl_->handles) {
            if (!h->heldOut || h->heldMoves) continue;
            btDbvtNode leaf;
            leaf.volume = h->heldVolume;
            leaf.parent = nullptr;
            leaf.childs[1] = nullptr;
            leaf.data = h;
            btDbvt::rayTest(&leaf, from, to, hits);
        }
        btDbvt::rayTest(impl_->heldMoving.m_root, from, to, hits);
        std::sort(joining.begin(), joining.end(),
                  [](const BodyHandle* a, const BodyHandle* b) { return a->id < b->id; });
        for (BodyHandle* s : joining) impl_->bringIn(s);
    }
    AllHits cb;
    impl_->world.rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllHits::Hit& a, const AllHits::Hit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return static_cast<const BodyHandle*>(a.object->getUserPointer())->id <
               static_cast<const BodyHandle*>(b.object->getUserPointer())->id;
    });
    std::vector<std::pair<const btCollisionObject*, int>> seen;
    for (const AllHits::Hit& hit : cb.hits) {
        auto* h = static_cast<const BodyHandle*>(hit.object->getUserPointer());
        if (!h) continue;
        const std::pair<const btCollisionObject*, int> key{hit.object, hit.part};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        RayHit r;
        r.node = h->node;
        if (hit.part >= 0 && static_cast<size_t>(hit.part) < h->colliders.size())
            r.collider = h->colliders[static_cast<size_t>(hit.part)];
        r.distance = hit.fraction * maxDistance;
        r.point = origin + dir * r.distance;
        r.normal = glm::normalize(toVec(hit.normal));
        out.push_back(r);
    }
    return out;
}

std::vector<PhysicsWorld::RayHit> PhysicsWorld::raycastFromCamera(const Camera& camera, const Vec2& pixel,
                                                                  const Screen& screen,
                                                                  float maxDistance) const {
    const Camera::Ray ray = camera.screenPointToRay(pixel, screen);
    return raycastAll(ray.origin, ray.direction, maxDistance);
}

bool PhysicsWorld::traceTo(const std::string& path) {
    auto writer = std::make_unique<PhysicsTraceWriter>();
    if (!writer->open(path)) return false;
    impl_->trace = std::move(writer);
    return true;
}

size_t PhysicsWorld::bodyCount() const {
    impl_->flushDirty();
    return impl_->live.size() + impl_->heldStill.size() + static_cast<size_t>(impl_->heldMoving.m_leaves);
}

}  // namespace ls
