#pragma once

// Private to the physics module: the Bullet objects behind a body and the world's bookkeeping.
// Nothing outside src/platform/physics includes this header.

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/physics/ActiveSetWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTrace.h"
#include "platform/physics/PhysicsWorld.h"

namespace ls {

class Collider;
class Node;
class Rigidbody;

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The Bullet shapes of one body.
struct ShapeSet {
    std::vector<std::unique_ptr<btTriangleInfoMap>> edgeInfo;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btCollisionShape> shape;
    bool compound = false;
};

// Shapes are never changed once built, so the bodies built from the same numbers share one set:
// Bullet reads a shape and never writes it, and what it computes does not depend on which shape
// object it reads. Sets no body uses any more are kept a while, so that the bodies of a scene
// loaded again find the shapes the last one used.
class ShapeCache {
public:
    // The shapes of `colliders` at `scale`: a shared set, or a set of their own for shapes that
    // are more than their numbers (meshes).
    std::shared_ptr<const ShapeSet> shapesFor(const std::vector<Collider*>& colliders, const Vec3& scale);
    size_t size() const { return sets_.size(); }

private:
    // Beyond this many sets, those no body uses go.
    static constexpr size_t kLimit = 64;
    struct KeyHash {
        size_t operator()(const std::vector<float>& key) const;
    };
    struct KeyEqual {
        bool operator()(const std::vector<float>& a, const std::vector<float>& b) const;
    };
    std::unordered_map<std::vector<float>, std::shared_ptr<const ShapeSet>, KeyHash, KeyEqual> sets_;
    std::vector<float> key_;
};

// One Bullet collision object and everything it owns. A Rigidbody owns one for its node (its
// shape made of every enabled Collider of the node); a Collider without a Rigidbody owns one of
// its own, static. The handle outlives nothing: its owner component deletes it.
struct BodyHandle final : TransformWatcher {
    BodyHandle(PhysicsWorld::Impl* world, Node* node, Rigidbody* rigidbody, Collider* staticCollider);
    ~BodyHandle();
    BodyHandle(const BodyHandle&) = delete;
    BodyHandle& operator=(const BodyHandle&) = delete;

    btRigidBody* rigid() const { return rigidbody ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    bool isDynamic() const;

    // Null once the world is gone; every world call checks it.
    PhysicsWorld::Impl* world = nullptr;
    uint32_t id = 0;
    Node* node = nullptr;
    Rigidbody* rigidbody = nullptr;
    Collider* staticCollider = nullptr;

    // Declared so that they die in reverse order of use: the object refers to the shape, a
    // compound to its parts, a mesh shape to its triangles and edge data.
    std::shared_ptr<const ShapeSet> shapes;
    std::unique_ptr<btCollisionObject> object;
    // The colliders whose owner is this handle (enabled, on this node), in the order they joined.
    std::vector<Collider*> attached;
    // The colliders that make up the built shape, in the order of its compound children; refreshed
    // at every rebuild, and a detach marks the handle dirty, so it is rebuilt before it is read.
    std::vector<Collider*> colliders;

    // The owner component wants the body in the world (it is enabled on an active node).
    bool enabled = false;
    bool inWorld = false;
    bool dirty = false;
    // On the world's list of bodies whose node may have moved since the last sync.
    bool queued = false;
    // Watching its node's transform: exactly while in the world.
    bool watching = false;
    // A static trigger: nothing of its own moves it, and it only ever pairs with Rigidbodies.
    bool staticTrigger = false;
    // Out of reach of every Rigidbody since it last moved (on the world's `waiting` list): its
    // broadphase box, and its place in Bullet after the first step of waiting, are where they
    // were; its node says where it is.
    bool waiting = false;
    // How far the shape reaches from the body's origin, at the scale it was built for.
    float reachRadius = 0;
    // The shape's bounding sphere, in the body's space.
    btVector3 sphereCentre{0, 0, 0};
    btScalar sphereRadius = 0;
    // A static solid collider out of reach of every Rigidbody: in the world as far as the game
    // can tell (inWorld, its node watched), but its object is out of Bullet's world, not in
    // `live`, and its box (at its node's place), or a wider one, is `heldVolume`: in the world's
    // `heldStill`, or once it has moved while held out (`heldMoves`), the leaf `heldLeaf` of
    // `heldMoving`.
    bool heldOut = false;
    bool heldMoves = false;
    btDbvtVolume heldVolume;
    btDbvtNode* heldLeaf = nullptr;
    // A static solid collider in Bullet's world that may be held out again (on `nearStatics`).
    bool nearStatic = false;

    // Increases in the order bodies join the world, which is the order of `live`: the moved
    // bodies are synced in that order, as a walk of `live` would.
    uint64_t liveOrder = 0;
    // The local transforms of the node and its ancestors when body and node last agreed: a
    // difference means game code moved the node. Comparing them is much cheaper than building
    // world matrices for every body at every step.
    struct Link {
        const Node* node;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    std::vector<Link> synced;
    // The node's transform stamp when body and node last agreed: while it stays the same, nothing
    // of the chain above can have moved, and the comparison of the links is skipped.
    uint64_t syncedStamp = 0;
    // The scale the shape was built for.
    Vec3 builtScale{0.0f};

    // The node's world transform may have changed since the last record (a cheap test).
    bool nodeMayHaveMoved() const { return node->currentTransformStamp() != syncedStamp; }
    void recordNode();
    // Compares the links with the chain as it stands and records the ones that differ, in one
    // walk; true when any did (the node was moved, or its chain changed).
    bool takeNodeChain();
    void worldTransformMayHaveChanged() override;
};

// The held-out statics that stay where they are, by stretches of the course along z: a course's
// colliders join by the hundred in every run, and a tree of them all took more to keep in shape
// at each join than the few looks into it at each step cost. A look finds every one whose volume
// meets a box, as a look into a tree of their volumes would.
class HeldGrid {
public:
    // `h->heldVolume` is where it goes, and must stay so until it is removed.
    void insert(BodyHandle* h);
    void remove(BodyHandle* h);
    // Every body whose volume meets `box`, into `out`, in no order and maybe more than once.
    void query(const btDbvtVolume& box, std::vector<BodyHandle*>& out) const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    static constexpr float kCell = 8.0f;
    // A volume across this many cells or more is looked at by every query.
    static constexpr int kWide = 64;
    static int cellOf(btScalar z);
    std::unordered_map<int, std::vector<BodyHandle*>> cells_;
    std::vector<BodyHandle*> wide_;
    size_t count_ = 0;
};

// A touching pair of bodies, keyed by their ids (lower id first).
struct ContactPair {
    uint64_t key = 0;
    bool trigger = false;
    // The begin (Enter) has been delivered to that side (lower id, higher id); a side is owed an
    // exit only after its enter.
    bool enteredLow = false;
    bool enteredHigh = false;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    void registerHandle(BodyHandle* h);
    // Removes the body from the world and forgets the handle; `notify` delivers the trigger exits
    // it owes to the partners that stay.
    void unregisterHandle(BodyHandle* h, bool notify);
    void markDirty(BodyHandle* h);
    void flushDirty();
    void rebuild(BodyHandle* h);
    void addToWorld(BodyHandle* h);
    void removeFromWorld(BodyHandle* h, bool notify);
    // Brings Bullet in line with the nodes before a step of `h` seconds; `h` = 0 before a ray,
    // which must find every body where it is.
    void syncFromNodes(float h);
    // Brings the bodies on `moved` in line with their nodes.
    void syncMoved();
    // Refreshes the broadphase box of each waiting trigger that a Rigidbody could reach within
    // the coming step of `h` seconds (every one for `h` = 0); the rest wait on.
    void refreshWaiting(float h);
    // Brings a waiting trigger back in line with its node: place, box, recorded chain.
    void stopWaiting(BodyHandle* h);
    // Each Rigidbody's box for the coming step of `h` seconds, into `reach`.
    void measureReach(float h);
    // Brings the held-out statics within `staticReach` of a Rigidbody's box into Bullet's world,
    // and holds out again those in it that every Rigidbody has left far behind.
    void gateStatics();
    void holdOut(BodyHandle* h);
    void bringIn(BodyHandle* h);
    // Takes a held-out static's leaf out of its tree.
    void dropHeldLeaf(BodyHandle* h);
    void eraseLive(BodyHandle* h);
    // A held-out static's box where its object stands.
    static btDbvtVolume heldBox(const BodyHandle& h);
    void writeBack();
    void report();
    enum class Report { CollisionEnter, CollisionStay, TriggerEnter, TriggerExit };
    void deliver(const ContactPair& pair, Report kind);
    // Calls every enabled component of `self`'s node; stops as soon as either node is gone.
    void deliverSide(uint32_t self, Node* other, Report kind);
    void detachBullet(BodyHandle* h);
    BodyHandle* find(uint32_t id) const;

    // Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, some 4 MB
    // written through when the world is made: a third of the memory a headless start touches,
    // for a world with a handful of pairs at a time (five at the most over a hundred runs).
    // Beyond its pools Bullet allocates on its own, so a larger world still works.
    static btDefaultCollisionConstructionInfo pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 64;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
        return info;
    }
    btDefaultCollisionConfiguration configuration{pools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    ActiveSetWorld world{&dispatcher, &broadphase, &solver, &configuration};

    uint32_t nextId = 1;
    std::unordered_map<uint32_t, BodyHandle*> handles;
    std::vector<BodyHandle*> live;       // handles whose object is in the Bullet world
    std::vector<BodyHandle*> liveRigid;  // those of them with a Rigidbody, in the same order
    uint64_t nextLiveOrder = 1;
    // Bodies in the world whose node may have moved since the last sync (fed by their nodes).
    std::vector<BodyHandle*> moved;
    std::vector<BodyHandle*> movedScratch;
    std::vector<BodyHandle*> dirtyList;
    // Static triggers that moved out of reach of every Rigidbody, in the order they began to
    // wait, and the boxes a Rigidbody could sweep in the coming step (scratch).
    std::vector<BodyHandle*> waiting;
    struct Reach {
        btVector3 lo, hi;
        // How far the body may travel in the step: its speed, as predicted, times the step.
        btScalar travel;
    };
    std::vector<Reach> reach;
    // How far beyond the box a Rigidbody can sweep in one step a trigger's box, old or new, must
    // stay to wait: a good deal more than Bullet's own widenings (contact threshold, the tree's
    // margin), so that waiting never hides a pair. Infinite: every trigger is refreshed at once.
    float triggerReach = 2.0f;
    // A course holds a few hundred static colliders and Bullet walks a tree of them all for every
    // continuous-collision sweep of the ball, and keeps that tree in shape at every step: the
    // statics no Rigidbody can reach stay out of Bullet's world, their boxes in a tree of their
    // own (`heldStill`, `heldMoving`). One joins Bullet on the step a Rigidbody's box, widened by
    // `staticReach` and by as far as the body can travel in the step, comes to its box (or a little sooner:
    // the tree's leaves and queries are wider), before the step or a ray looks for pairs; it
    // leaves again once every such box widened by three times as much has left it and it has no
    // contact on record (the margin between the two keeps a static from going in and out at
    // every step). Infinite: every static joins Bullet at once.
    float staticReach = 2.0f;
    HeldGrid heldStill;
    btDbvt heldMoving;
    std::vector<BodyHandle*> nearStatics;
    std::vector<BodyHandle*> joining;
    // The boxes the last look at the held-out ones asked for, one per Rigidbody, and whether a box has
    // joined the tree or grown since.
    std::vector<btDbvtVolume> queried;
    bool heldOutChanged = true;
    std::vector<BodyHandle*> scratch;
    ShapeCache shapeCache;
    std::vector<ContactPair> previous;
    std::vector<ContactPair> current;
    struct Event {
        ContactPair pair;
        Report kind;
    };
    std::vector<Event> events;
    std::unique_ptr<PhysicsTraceWriter> trace;
};

// Where the body is: in Bullet, or for a waiting trigger, as its node has it.
inline btTransform currentPlace(const BodyHandle& h) {
    return h.waiting ? btTransform(toBt(h.node->rotation()), toBt(h.node->position()))
                     : h.object->getWorldTransform();
}

// `c` as one of the shape classes, or null: what dynamic_cast answers, from the class's type
// entry (the shape classes are final), without the walk of the class hierarchy.
template <class T>
const T* shapeAs(const Collider* c) {
    static_assert(std::is_final_v<T>);
    return c && &c->type() == &T::staticType() ? static_cast<const T*>(c) : nullptr;
}

// Rebuilds a handle's shape from its colliders and scale; lives in Collider.cpp next to the shape
// fields it reads.
ShapeSet buildShape(const std::vector<Collider*>& colliders, const Vec3& scale);
// Every number buildShape makes the shapes of `colliders` from, into `key` (emptied first);
// false when some shape is more than its numbers (a mesh). Shapes built from keys equal bit for
// bit are equal.
bool shapeKey(const std::vector<Collider*>& colliders, const Vec3& scale, std::vector<float>& key);
// The contact material of the handle's first collider onto its Bullet object.
void applyMaterial(BodyHandle& h);
// Puts a Rigidbody's Bullet body into its kinematic or dynamic state, by flags only.
void applyKinematicState(BodyHandle& h);
// The body's point closest to `point` in world space, and whether `point` lies inside it.
bool closestPointOnBody(const BodyHandle& h, const Vec3& point, Vec3& closest);

}  // namespace ls
