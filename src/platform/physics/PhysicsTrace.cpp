/*
 * Turns the state of the physics world before each step into a stream of 32-bit words and writes
 * them to a file. Every record goes through word() and number() into one buffer, which reaches the
 * file only through flush(), so open() must succeed before anything else is written. step()
 * compares the live bodies with known_, the bodies already described to the reader, and writes
 * just the differences, apart from dynamic bodies, which are written in full each time. join()
 * describes a new body once, with shape() calling itself for compounds.
 */
#include "platform/physics/PhysicsTrace.h"

#include <cstring>

#include "platform/physics/PhysicsDetail.h"

namespace ls {

namespace {

// Origin first, then the quaternion with w last. transform() writes this layout and step()
// compares it, so a stored place and a written one agree float for float.
void placeOf(const btTransform& t, float (&at)[7]) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    const float values[7] = {o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w()};
    std::memcpy(at, values, sizeof at);
}

}  // namespace

bool PhysicsTraceWriter::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    // These two words only enter the buffer; they reach the file with the first flush.
    word(static_cast<uint32_t>(trace::Record::Begin));
    word(trace::kVersion);
    return true;
}

PhysicsTraceWriter::~PhysicsTraceWriter() {
    if (!file_) return;
    // Whatever has gathered since the last flush, still below the threshold in step(), is written
    // here; closing first would lose it.
    flush();
    std::fclose(file_);
}

void PhysicsTraceWriter::word(uint32_t w) { buffer_.push_back(w); }

void PhysicsTraceWriter::number(float f) {
    uint32_t w;
    // Copies the bits rather than converting the value: 1.0f becomes 0x3F800000, not 1.
    std::memcpy(&w, &f, sizeof w);
    buffer_.push_back(w);
}

void PhysicsTraceWriter::transform(const btTransform& t) {
    float at[7];
    placeOf(t, at);
    for (float f : at) number(f);
}

void PhysicsTraceWriter::flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), sizeof(uint32_t), buffer_.size(), file_);
    buffer_.clear();
}

void PhysicsTraceWriter::shape(const btCollisionShape* s) {
    const float margin = s->getMargin();
    switch (s->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            word(static_cast<uint32_t>(trace::ShapeKind::Sphere));
            number(margin);
            number(static_cast<const btSphereShape*>(s)->getRadius());
            return;
        case BOX_SHAPE_PROXYTYPE: {
            word(static_cast<uint32_t>(trace::ShapeKind::Box));
            number(margin);
            // The margin is already a field of its own, so it is left out here: a box of half
            // extent 0.5 with margin 0.04 writes 0.46.
            const btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithoutMargin();
            number(h.x());
            number(h.y());
            number(h.z());
            return;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            word(static_cast<uint32_t>(trace::ShapeKind::Capsule));
            number(margin);
            number(c->getRadius());
            // Bullet's half height covers the straight part without the round caps: 0.5 here is
            // written as 1, and the full length is that plus twice the radius.
            number(2 * c->getHalfHeight());
            return;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            auto* mesh = static_cast<const btTriangleMesh*>(
                static_cast<const btBvhTriangleMeshShape*>(s)->getMeshInterface());
            const unsigned char *vertices = nullptr, *indices = nullptr;
            int numVertices = 0, numFaces = 0, vertexStride = 0, indexStride = 0;
            PHY_ScalarType vertexType, indexType;
            mesh->getLockedReadOnlyVertexIndexBase(&vertices, numVertices, vertexType, vertexStride, &indices,
                                                   indexStride, numFaces, indexType);
            word(static_cast<uint32_t>(trace::ShapeKind::Mesh));
            number(margin);
            word(static_cast<uint32_t>(numFaces));
            for (int f = 0; f < numFaces; ++f) {
                // Strides are in bytes: with an index stride of 12, face 2 starts at byte 24. The
                // casts rely on 32-bit indices and float vertices, since the types Bullet returns
                // are not consulted.
                const auto* t = reinterpret_cast<const int*>(indices + f * indexStride);
                for (int k = 0; k < 3; ++k) {
                    const auto* v = reinterpret_cast<const float*>(vertices + t[k] * vertexStride);
                    number(v[0]);
                    number(v[1]);
                    number(v[2]);
                }
            }
            mesh->unLockReadOnlyVertexBase(0);
            return;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCompoundShape*>(s);
            word(static_cast<uint32_t>(trace::ShapeKind::Compound));
            number(margin);
            // The count comes before the children, as a reader has no end mark to stop at.
            word(static_cast<uint32_t>(c->getNumChildShapes()));
            for (int i = 0; i < c->getNumChildShapes(); ++i) {
                transform(c->getChildTransform(i));
                shape(c->getChildShape(i));
            }
            return;
        }
        default:
            // The colliders build no other shape; an empty sphere keeps the record whole.
            word(static_cast<uint32_t>(trace::ShapeKind::Sphere));
            number(0);
            number(0);
    }
}

void PhysicsTraceWriter::join(const BodyHandle& h) {
    const btCollisionObject* o = h.object.get();
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    const btRigidBody* b = h.rigid();
    word(static_cast<uint32_t>(trace::Record::Join));
    word(h.id);
    // Moving means that the body has a btRigidBody, kinematic ones included; it also tells the
    // reader whether the fields after the shape follow.
    word(static_cast<uint32_t>(b ? trace::BodyKind::Moving : trace::BodyKind::Static));
    word(static_cast<uint32_t>(proxy ? proxy->m_collisionFilterGroup : 0));
    word(static_cast<uint32_t>(proxy ? proxy->m_collisionFilterMask : 0));
    word(static_cast<uint32_t>(o->getCollisionFlags()));
    word(static_cast<uint32_t>(o->getActivationState()));
    number(o->getRestitution());
    number(o->getFriction());
    number(o->getRollingFriction());
    number(o->getContactProcessingThreshold());
    transform(currentPlace(h));
    shape(o->getCollisionShape());
    if (!b) return;
    const btScalar invMass = b->getInvMass();
    const btVector3 invInertia = b->getInvInertiaDiagLocal();
    // Bullet keeps inverses, with 0 for a body that cannot be pushed. That 0 stays 0 instead of
    // becoming infinity, and 0.5 becomes a mass of 2.
    auto inverse = [](btScalar x) { return x != 0 ? 1 / x : 0; };
    number(inverse(invMass));
    number(inverse(invInertia.x()));
    number(inverse(invInertia.y()));
    number(inverse(invInertia.z()));
    number(b->getLinearDamping());
    number(b->getAngularDamping());
    word(static_cast<uint32_t>(b->getFlags()));
    number(b->getCcdMotionThreshold());
    number(b->getCcdSweptSphereRadius());
    const btVector3 g = b->getGravity();
    number(g.x());
    number(g.y());
    number(g.z());
    transform(b->getInterpolationWorldTransform());
}

void PhysicsTraceWriter::step(const std::vector<BodyHandle*>& live, float seconds) {
    if (!file_) return;
    // Marks every known body as missing; the loop over the live ones sets the mark again, and
    // those left unmarked at the end have gone.
    for (auto& [id, k] : known_) k.seen = false;
    for (const BodyHandle* h : live) {
        const btCollisionObject* o = h->object.get();
        auto it = known_.find(h->id);
        // The shape pointer serves as an identity and is only compared, never followed, so it may
        // outlive its shape.
        if (it != known_.end() && it->second.shape != o->getCollisionShape()) {
            // Rebuilt with another shape: for Bullet, another body.
            word(static_cast<uint32_t>(trace::Record::Leave));
            word(h->id);
            known_.erase(it);
            it = known_.end();
        }
        if (it == known_.end()) {
            join(*h);
            Known k{o->getCollisionShape(), {}, true};
            // Remembers the place just written by join(), so that a body which stays put writes no
            // Move at the next step.
            placeOf(currentPlace(*h), k.at);
            known_.emplace(h->id, k);
            continue;
        }
        Known& k = it->second;
        k.seen = true;
        const btRigidBody* b = h->rigid();
        // Dynamic bodies write a Motion at every step, even at rest. Kinematic ones fall through
        // to the comparison of places below.
        if (b && !b->isStaticOrKinematicObject()) {
            word(static_cast<uint32_t>(trace::Record::Motion));
            word(h->id);
            transform(b->getWorldTransform());
            transform(b->getInterpolationWorldTransform());
            for (const btVector3& v :
                 {b->getLinearVelocity(), b->getAngularVelocity(), b->getTotalForce(), b->getTotalTorque()}) {
                number(v.x());
                number(v.y());
                number(v.z());
            }
            number(b->getRestitution());
            number(b->getFriction());
            continue;
        }
        // A waiting trigger moved as its node did, whatever Bullet was told.
        const btTransform place = currentPlace(*h);
        float at[7];
        placeOf(place, at);
        // An exact comparison of bits, without tolerance: the smallest change is a Move, and so is
        // 0 turning into -0.
        if (std::memcmp(at, k.at, sizeof at) == 0) continue;
        std::memcpy(k.at, at, sizeof at);
        word(static_cast<uint32_t>(trace::Record::Move));
        word(h->id);
        // A waiting trigger's broadphase box still lags behind its node, so the reader must not
        // refresh it either.
        word(h->waiting ? 0 : 1);
        transform(place);
    }
    // Bodies no longer live leave here, after this step's joins and moves, in the map's
    // unspecified order. erase() returns the next entry, hence no increment in the loop header.
    for (auto it = known_.begin(); it != known_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        word(static_cast<uint32_t>(trace::Record::Leave));
        word(it->first);
        it = known_.erase(it);
    }
    word(static_cast<uint32_t>(trace::Record::Step));
    number(seconds);
    // 65536 words are 256 KiB. Tested only after the Step record, so each flush ends on a whole
    // step.
    if (buffer_.size() > (1u << 16)) flush();
}

}  // namespace ls
