#include "RawBulletMirror.h"

// The benchmark reads the world's private bookkeeping to copy it; nothing else outside the
// physics module does.
#include "platform/physics/PhysicsDetail.h"

namespace bench {

RawBulletMirror::RawBulletMirror() { world_.setForceUpdateAllAabbs(false); }

RawBulletMirror::~RawBulletMirror() { clear(); }

void RawBulletMirror::clear() {
    for (auto& o : objects_) {
        if (auto* b = btRigidBody::upcast(o.get()))
            world_.removeRigidBody(b);
        else
            world_.removeCollisionObject(o.get());
    }
    objects_.clear();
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
            copy = std::make_unique<btCapsuleShape>(c->getRadius(), 2 * c->getHalfHeight());
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            auto* source = static_cast<const btBvhTriangleMeshShape*>(shape);
            const auto* from = static_cast<const btTriangleMesh*>(source->getMeshInterface());
            auto mesh = std::make_unique<btTriangleMesh>();
            const unsigned char *vertices = nullptr, *indices = nullptr;
            int numVertices = 0, numFaces = 0, vertexStride = 0, indexStride = 0;
            PHY_ScalarType vertexType, indexType;
            from->getLockedReadOnlyVertexIndexBase(&vertices, numVertices, vertexType, vertexStride, &indices,
                                                   indexStride, numFaces, indexType);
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
            meshes_.push_back(std::move(mesh));
            edgeInfo_.push_back(std::move(info));
            copy = std::move(bvh);
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* source = static_cast<const btCompoundShape*>(shape);
            auto compound = std::make_unique<btCompoundShape>(true, source->getNumChildShapes());
            for (int i = 0; i < source->getNumChildShapes(); ++i)
                compound->addChildShape(source->getChildTransform(i), cloneShape(source->getChildShape(i)));
            copy = std::move(compound);
            break;
        }
        default:
            return nullptr;
    }
    copy->setMargin(shape->getMargin());
    btCollisionShape* raw = copy.get();
    shapes_.push_back(std::move(copy));
    return raw;
}

void RawBulletMirror::copy(ls::PhysicsWorld& live) {
    clear();
    ls::PhysicsWorld::Impl& impl = live.impl();
    world_.setGravity(impl.world.getGravity());
    world_.getSolverInfo() = impl.world.getSolverInfo();
    for (ls::BodyHandle* h : impl.live) {
        const btCollisionObject* from = h->object.get();
        btCollisionShape* shape = cloneShape(from->getCollisionShape());
        if (!shape) continue;
        std::unique_ptr<btCollisionObject> object;
        if (const btRigidBody* b = h->rigid()) {
            const btScalar invMass = b->getInvMass();
            const btVector3 invInertia = b->getInvInertiaDiagLocal();
            auto inverse = [](btScalar x) { return x != 0 ? 1 / x : 0; };
            btRigidBody::btRigidBodyConstructionInfo info(
                inverse(invMass), nullptr, shape,
                btVector3(inverse(invInertia.x()), inverse(invInertia.y()), inverse(invInertia.z())));
            auto body = std::make_unique<btRigidBody>(info);
            body->setDamping(b->getLinearDamping(), b->getAngularDamping());
            body->setFlags(b->getFlags());
            body->setCcdMotionThreshold(b->getCcdMotionThreshold());
            body->setCcdSweptSphereRadius(b->getCcdSweptSphereRadius());
            object = std::move(body);
        } else {
            object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape);
        }
        object->setWorldTransform(from->getWorldTransform());
        object->setCollisionFlags(from->getCollisionFlags());
        object->setRestitution(from->getRestitution());
        object->setFriction(from->getFriction());
        object->setRollingFriction(from->getRollingFriction());
        object->setContactProcessingThreshold(from->getContactProcessingThreshold());
        const btBroadphaseProxy* proxy = from->getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        if (auto* body = btRigidBody::upcast(object.get())) {
            const btRigidBody* b = h->rigid();
            body->setInterpolationWorldTransform(b->getInterpolationWorldTransform());
            world_.addRigidBody(body, group, mask);
            // Added after joining: the world gives every joining body its own gravity.
            body->setGravity(b->getGravity());
            body->setLinearVelocity(b->getLinearVelocity());
            body->setAngularVelocity(b->getAngularVelocity());
        } else {
            world_.addCollisionObject(object.get(), group, mask);
        }
        object->forceActivationState(from->getActivationState());
        objects_.push_back(std::move(object));
    }
}

int RawBulletMirror::step(float h) {
    world_.stepSimulation(h, 0, h);
    int touching = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            if (m->getContactPoint(k).getDistance() <= 0.005f) {
                ++touching;
                break;
            }
        }
    }
    return touching;
}

}  // namespace bench
