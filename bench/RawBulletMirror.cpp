/*
 * Keeps a private Bullet world that duplicates a live one body by body, so Bullet's own step can
 * be timed alone. copy() rebuilds everything from the live world, follow() compares the two by
 * body id, and step() simulates and counts touching manifolds. New bodies and changed places wait
 * in joins_ and moves_ until step() applies them. Both queues hold raw pointers to objects owned
 * by entries_, so each follow() needs a step() after it before the next follow() may erase
 * entries.
 */
#include "RawBulletMirror.h"

// The benchmark reads the world's private bookkeeping to copy it; nothing else outside the
// physics module does.
#include "platform/physics/PhysicsDetail.h"

namespace bench {

// With this off, Bullet's step refreshes the bounding boxes of active objects alone, which is why
// step() refreshes moved ones itself. copy() later overwrites it with the live world's setting.
RawBulletMirror::RawBulletMirror() { world_.setForceUpdateAllAabbs(false); }

// entries_ is declared after world_ and so destroyed before it; without this call the world's
// destructor would walk objects already freed.
RawBulletMirror::~RawBulletMirror() { clear(); }

void RawBulletMirror::remove(btCollisionObject* object) {
    if (!object->getBroadphaseHandle()) return;  // queued, not joined yet
    if (auto* b = btRigidBody::upcast(object))
        world_.removeRigidBody(b);
    else
        world_.removeCollisionObject(object);
}

void RawBulletMirror::clear() {
    // The queues go first because they point into entries_. Objects leave the world before they
    // are freed, and shapes go before the meshes and edge maps they point to.
    joins_.clear();
    moves_.clear();
    for (auto& [id, e] : entries_) remove(e.object.get());
    entries_.clear();
    shapes_.clear();
    meshes_.clear();
    edgeInfo_.clear();
}

btCollisionShape* RawBulletMirror::cloneShape(const btCollisionShape* shape) {
    if (!shape) return nullptr;
    std::unique_ptr<btCollisionShape> copy;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            copy = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(shape)->getRadius());
            break;
        case BOX_SHAPE_PROXYTYPE:
            copy = std::make_unique<btBoxShape>(
                static_cast<const btBoxShape*>(shape)->getHalfExtentsWithoutMargin());
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            // Bullet's constructor takes the full distance between the cap centres: radius 0.5 and
            // half height 1 give a height of 2 and a total length of 3.
            copy = std::make_unique<btCapsuleShape>(c->getRadius(), 2 * c->getHalfHeight());
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            auto* source = static_cast<const btBvhTriangleMeshShape*>(shape);
            // The cast is unchecked: a mesh shape must have been built on a btTriangleMesh.
            const auto* from = static_cast<const btTriangleMesh*>(source->getMeshInterface());
            auto mesh = std::make_unique<btTriangleMesh>();
            const unsigned char *vertices = nullptr, *indices = nullptr;
            int numVertices = 0, numFaces = 0, vertexStride = 0, indexStride = 0;
            PHY_ScalarType vertexType, indexType;
            from->getLockedReadOnlyVertexIndexBase(&vertices, numVertices, vertexType, vertexStride, &indices,
                                                   indexStride, numFaces, indexType);
            // Strides are in bytes, so the offset is taken before the cast. Both this and the
            // index read below rely on single-precision vertices and 32-bit indices.
            auto vertex = [&](int i) {
                const auto* v = reinterpret_cast<const float*>(vertices + i * vertexStride);
                return btVector3(v[0], v[1], v[2]);
            };
            for (int f = 0; f < numFaces; ++f) {
                const auto* t = reinterpret_cast<const int*>(indices + f * indexStride);
                mesh->addTriangle(vertex(t[0]), vertex(t[1]), vertex(t[2]));
            }
            from->unLockReadOnlyVertexBase(0);
            auto bvh = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            auto info = std::make_unique<btTriangleInfoMap>();
            btGenerateInternalEdgeInfo(bvh.get(), info.get());
            // The shape keeps plain pointers to its mesh and edge map, so both must outlive this
            // call. Moving the unique_ptrs leaves the pointed-to addresses unchanged.
            meshes_.push_back(std::move(mesh));
            edgeInfo_.push_back(std::move(info));
            copy = std::move(bvh);
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* source = static_cast<const btCompoundShape*>(shape);
            auto compound = std::make_unique<btCompoundShape>(true, source->getNumChildShapes());
            // A compound does not delete its children, so each one is cloned by recursion and
            // owned by shapes_ in its own right.
            for (int i = 0; i < source->getNumChildShapes(); ++i)
                compound->addChildShape(source->getChildTransform(i), cloneShape(source->getChildShape(i)));
            copy = std::move(compound);
            break;
        }
        default:
            // An unsupported shape makes make() return an entry without an object, and copy() and
            // follow() then leave that body out.
            return nullptr;
    }
    // Children of a compound pass through here in their own call, so each keeps its own margin.
    copy->setMargin(shape->getMargin());
    btCollisionShape* raw = copy.get();
    shapes_.push_back(std::move(copy));
    return raw;
}

RawBulletMirror::Entry RawBulletMirror::make(const ls::BodyHandle& h) {
    Entry e;
    const btCollisionObject* from = h.object.get();
    // Kept only to be compared by address in follow(), never dereferenced.
    e.sourceShape = from->getCollisionShape();
    btCollisionShape* shape = cloneShape(from->getCollisionShape());
    if (!shape) return e;
    std::unique_ptr<btCollisionObject> object;
    const btRigidBody* b = h.rigid();
    if (b) {
        const btScalar invMass = b->getInvMass();
        const btVector3 invInertia = b->getInvInertiaDiagLocal();
        // Bullet stores inverses but is constructed from mass and inertia: an inverse mass of 0.5
        // gives 2. Zero stays zero, which Bullet reads as immovable, instead of becoming infinite.
        auto inverse = [](btScalar x) { return x != 0 ? 1 / x : 0; };
        btRigidBody::btRigidBodyConstructionInfo info(
            inverse(invMass), nullptr, shape,
            btVector3(inverse(invInertia.x()), inverse(invInertia.y()), inverse(invInertia.z())));
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(b->getLinearDamping(), b->getAngularDamping());
        body->setFlags(b->getFlags());
        body->setCcdMotionThreshold(b->getCcdMotionThreshold());
        body->setCcdSweptSphereRadius(b->getCcdSweptSphereRadius());
        body->setInterpolationWorldTransform(b->getInterpolationWorldTransform());
        object = std::move(body);
    } else {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
    }
    object->setWorldTransform(ls::currentPlace(h));
    // The constructor has already set flags from the mass, so the source's flags replace them
    // here, before joining, when the world looks at whether a body is static.
    object->setCollisionFlags(from->getCollisionFlags());
    object->setRestitution(from->getRestitution());
    object->setFriction(from->getFriction());
    object->setRollingFriction(from->getRollingFriction());
    object->setContactProcessingThreshold(from->getContactProcessingThreshold());
    // A live object that has not joined its own world has no proxy to read a filter from, so
    // Bullet's defaults stand in.
    const btBroadphaseProxy* proxy = from->getBroadphaseHandle();
    Join join{object.get(),
              proxy ? proxy->m_collisionFilterGroup : int(btBroadphaseProxy::DefaultFilter),
              proxy ? proxy->m_collisionFilterMask : int(btBroadphaseProxy::AllFilter),
              from->getActivationState(),
              b ? b->getGravity() : btVector3(0, 0, 0),
              b ? b->getLinearVelocity() : btVector3(0, 0, 0),
              b ? b->getAngularVelocity() : btVector3(0, 0, 0)};
    // The join's pointer stays valid when ownership passes to the entry on the next line.
    joins_.push_back(join);
    e.object = std::move(object);
    return e;
}

void RawBulletMirror::copy(ls::PhysicsWorld& live) {
    clear();
    ls::PhysicsWorld::Impl& impl = live.impl();
    world_.setGravity(impl.world.getGravity());
    world_.getSolverInfo() = impl.world.getSolverInfo();
    world_.setForceUpdateAllAabbs(impl.world.getForceUpdateAllAabbs());
    // The same broadphase settings, so that the copy does Bullet's work the live world does.
    broadphase_.m_prediction = impl.broadphase.m_prediction;
    broadphase_.m_deferedcollide = impl.broadphase.m_deferedcollide;
    broadphase_.m_dupdates = impl.broadphase.m_dupdates;
    broadphase_.m_fupdates = impl.broadphase.m_fupdates;
    broadphase_.m_cupdates = impl.broadphase.m_cupdates;
    for (ls::BodyHandle* h : impl.live) {
        Entry e = make(*h);
        if (e.object) entries_[h->id] = std::move(e);
    }
    // The copy starts whole: its first step has nothing of the live world's joins to do.
    step(0);
}

void RawBulletMirror::follow(ls::PhysicsWorld& live) {
    // Mark and sweep: entries still unseen after the walk over the live bodies have left the live
    // world.
    for (auto& [id, e] : entries_) e.seen = false;
    for (ls::BodyHandle* h : live.impl().live) {
        const btCollisionObject* from = h->object.get();
        auto it = entries_.find(h->id);
        if (it != entries_.end() && it->second.sourceShape != from->getCollisionShape()) {
            // Rebuilt with another shape (its scale changed): a new body for Bullet too.
            remove(it->second.object.get());
            entries_.erase(it);
            it = entries_.end();
        }
        if (it == entries_.end()) {
            Entry e = make(*h);
            if (!e.object) continue;
            it = entries_.emplace(h->id, std::move(e)).first;
        }
        Entry& e = it->second;
        e.seen = true;
        btCollisionObject* to = e.object.get();
        // Dynamic bodies are written at once and skip moves_, since the step refreshes the boxes
        // of active bodies itself.
        if (const btRigidBody* b = h->rigid(); b && !b->isStaticOrKinematicObject()) {
            auto* body = btRigidBody::upcast(to);
            body->setWorldTransform(b->getWorldTransform());
            body->setInterpolationWorldTransform(b->getInterpolationWorldTransform());
            body->setLinearVelocity(b->getLinearVelocity());
            body->setAngularVelocity(b->getAngularVelocity());
            continue;
        }
        // A waiting trigger is where its node is, whatever the live world told Bullet.
        const btTransform place = ls::currentPlace(*h);
        // The comparison is exact, so a body at rest costs no box refresh.
        if (!(to->getWorldTransform() == place)) moves_.push_back({to, place});
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The world holds a raw pointer, so the object must leave it before erase() frees it.
        remove(it->second.object.get());
        it = entries_.erase(it);
    }
}

int RawBulletMirror::step(float h) {
    for (const Join& j : joins_) {
        if (auto* body = btRigidBody::upcast(j.object)) {
            world_.addRigidBody(body, j.group, j.mask);
            // Set after joining: the world gives every joining body its own gravity.
            body->setGravity(j.gravity);
            body->setLinearVelocity(j.velocity);
            body->setAngularVelocity(j.angularVelocity);
        } else {
            world_.addCollisionObject(j.object, j.group, j.mask);
        }
        // Joining puts static bodies to sleep, and the plain setter refuses to leave the disabled
        // states; forcing restores the live state in either case.
        j.object->forceActivationState(j.activation);
    }
    joins_.clear();
    // Moves follow joins because updateSingleAabb needs the broadphase proxy that joining creates.
    for (const Move& m : moves_) {
        m.object->setWorldTransform(m.to);
        // Without the forcing argument, activate() ignores static and kinematic bodies, the kind
        // follow() queues here.
        if (btRigidBody::upcast(m.object)) m.object->activate(true);
        world_.updateSingleAabb(m.object);
    }
    moves_.clear();
    // step(0) just empties the queues, as copy() uses it; the negated test also turns away NaN.
    if (!(h > 0)) return 0;
    // Zero substeps selects Bullet's variable step: one step of exactly h, with no time carried
    // over.
    world_.stepSimulation(h, 0, h);
    int touching = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            // Distance is negative in penetration, and Bullet keeps points that are slightly
            // apart: 0.004 counts as touching, 0.006 does not. The break counts a manifold once,
            // however many of its points touch.
            if (m->getContactPoint(k).getDistance() <= 0.005f) {
                ++touching;
                break;
            }
        }
    }
    return touching;
}

}  // namespace bench
