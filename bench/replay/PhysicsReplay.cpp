// Replays a physics trace (longshot --headless --physics-trace FILE) on a bare Bullet world: the
// same bodies join and leave at the same steps, static and kinematic bodies move as the game's
// nodes moved them, moving bodies start each step in the state the game's world gave them, and
// after each step every manifold is looked at, as the least a contact report needs. Nothing of
// the game runs: the process is the anchor of the headless benchmark.
//   longshot_physics_replay TRACE [--as-the-world-did]
// By default every move refreshes its broadphase box, as a program on Bullet alone would do for
// a world whose triggers fly; --as-the-world-did refreshes only the boxes the game's world did
// (Bullet's own share of the game's step). Prints the steps and the time they took.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsTrace.h"

namespace {

using ls::trace::BodyKind;
using ls::trace::Record;
using ls::trace::ShapeKind;

// The game's world sets the same two hooks: they are part of Bullet's work for its contacts.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    // The mean lets one bouncy body raise a contact alone: 0.6 against 0 gives 0.3, where Bullet's
    // default product gives 0.
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

bool isTriangleMesh(const btCollisionObjectWrapper* w) {
    // During mesh contacts the wrapper's own shape may be the single triangle under test, so the
    // type is asked of the collision object, which still has the whole mesh.
    const int type = w->getCollisionObject()->getCollisionShape()->getShapeType();
    return type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Bullet calls this for a new contact point only if one of the two objects has the custom material
// callback flag, which here arrives with the collision flags of the Join record. The mesh side has
// to go first into the adjustment, with its own part and triangle index, hence the swapped order
// in the first branch. If both are meshes, only the second is adjusted.
bool adjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                         const btCollisionObjectWrapper* w1, int part1, int index1) {
    if (isTriangleMesh(w1))
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    else if (isTriangleMesh(w0))
        btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
    return false;
}

// The trace mapped into memory: read as the replay goes, without a copy.
class Reader {
public:
    explicit Reader(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error(path + ": cannot be read");
        size_ = static_cast<size_t>(st.st_size);
        // Mapping zero bytes is an error, so an empty file keeps a null pointer and a count of
        // zero, and the first word() then throws. The mapping stays valid after the descriptor is
        // closed.
        void* p = size_ ? ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
        ::close(fd);
        if (p == MAP_FAILED) throw std::runtime_error(path + ": cannot be read");
        ::madvise(p, size_, MADV_SEQUENTIAL);
        words_ = static_cast<const uint32_t*>(p);
        // Bytes left over after the last whole word are ignored: a file of 10 bytes holds 2 words.
        count_ = size_ / 4;
    }
    ~Reader() {
        if (words_) ::munmap(const_cast<uint32_t*>(words_), size_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    bool done() const { return at_ >= count_; }
    uint32_t word() {
        if (done()) throw std::runtime_error("the trace ends inside a record");
        return words_[at_++];
    }
    // The word's bits are taken as a float, not its integer value; memcpy does that without
    // breaking the aliasing rules.
    float number() {
        const uint32_t w = word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    btVector3 vector() {
        // Each component goes into a named variable because declarators are evaluated left to
        // right, while the order of function arguments is unspecified and could swap x and z.
        const float x = number(), y = number(), z = number();
        return {x, y, z};
    }
    // Takes seven words: the origin first, then the quaternion as x, y, z, w.
    btTransform transform() {
        const btVector3 o = vector();
        const float x = number(), y = number(), z = number(), w = number();
        return btTransform(btQuaternion(x, y, z, w), o);
    }

private:
    const uint32_t* words_ = nullptr;
    size_t size_ = 0, count_ = 0, at_ = 0;
};

// Owns the Bullet world and all that it points to. Bullet keeps raw pointers to bodies, shapes,
// triangle data and edge maps, so each is held here for as long as the world may use it.
class Replay {
public:
    explicit Replay(bool asTheWorldDid) : asTheWorldDid_(asTheWorldDid) {
        // Both hooks are globals of Bullet, so they act on every world in the process, not just
        // this one.
        gCalculateCombinedRestitutionCallback = &averageRestitution;
        gContactAddedCallback = &adjustInternalEdges;
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.getSolverInfo().m_splitImpulse = 1;
        // A contact goes through the split impulse unless its distance lies above this threshold.
        // At 1e30 every contact takes that path, and the push out of penetration does not turn
        // into velocity.
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 1e30f;
        // With this off, a step refreshes only the boxes of objects in an active state. Any other
        // moved object keeps its old box unless the Move record refreshes it.
        world_.setForceUpdateAllAabbs(false);
    }
    ~Replay() {
        // The world is destroyed after the bodies, since members go in reverse order of
        // declaration, and its destructor visits the objects still in it. They must therefore
        // leave it here.
        for (auto& [id, o] : bodies_) remove(o.get());
    }

    // Every record of the trace; counts the steps and the manifolds that touched after them.
    void run(Reader& in) {
        if (in.word() != static_cast<uint32_t>(Record::Begin) || in.word() != ls::trace::kVersion)
            throw std::runtime_error("not a trace of this version");
        // Records carry no length. Each case must read exactly its own fields, even those it has
        // no use for, or the next word would be taken for a record kind.
        while (!in.done()) {
            switch (static_cast<Record>(in.word())) {
                case Record::Join:
                    join(in);
                    break;
                case Record::Leave: {
                    auto it = bodies_.find(in.word());
                    if (it == bodies_.end()) throw std::runtime_error("a body left that never joined");
                    // The world holds a raw pointer, so the body is taken out of it before erase
                    // destroys the object.
                    remove(it->second.get());
                    bodies_.erase(it);
                    break;
                }
                case Record::Move: {
                    btCollisionObject* o = body(in.word());
                    const bool refreshed = in.word() != 0;
                    o->setWorldTransform(in.transform());
                    // Only bodies joined as Moving are rigid bodies, so the others keep the
                    // activation state they joined with.
                    if (btRigidBody::upcast(o)) o->activate(true);
                    // With a flag of 0, the default mode still refreshes the box, while
                    // --as-the-world-did leaves it to the step.
                    if (refreshed || !asTheWorldDid_) world_.updateSingleAabb(o);
                    break;
                }
                case Record::Motion: {
                    btRigidBody* b = btRigidBody::upcast(body(in.word()));
                    if (!b) throw std::runtime_error("motion of a static body");
                    b->setWorldTransform(in.transform());
                    b->setInterpolationWorldTransform(in.transform());
                    b->setLinearVelocity(in.vector());
                    b->setAngularVelocity(in.vector());
                    // Forces add up until they are cleared, so without this a second Motion record
                    // before a step would apply both its own force and the earlier one.
                    b->clearForces();
                    b->applyCentralForce(in.vector());
                    b->applyTorque(in.vector());
                    b->setRestitution(in.number());
                    b->setFriction(in.number());
                    break;
                }
                case Record::Step: {
                    const float h = in.number();
                    // Zero substeps makes Bullet advance once by exactly h, with no time carried
                    // over to the next call. A traced h of 0.02 is one step of 0.02.
                    world_.stepSimulation(h, 0, h);
                    ++steps;
                    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
                        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
                        for (int k = 0; k < m->getNumContacts(); ++k) {
                            // Manifolds also keep points that are still slightly apart, so only a
                            // distance of 0.005 or less counts as touching. Each manifold counts
                            // once: distances of 0.02, 0.004 and -0.01 stop at the second point
                            // and add one.
                            if (m->getContactPoint(k).getDistance() <= 0.005f) {
                                ++touching;
                                break;
                            }
                        }
                    }
                    break;
                }
                default:
                    throw std::runtime_error("an unknown record");
            }
        }
    }

    long long steps = 0;
    long long touching = 0;

private:
    btCollisionObject* body(uint32_t id) {
        auto it = bodies_.find(id);
        if (it == bodies_.end()) throw std::runtime_error("a record for a body that never joined");
        return it->second.get();
    }

    // Takes the object out of the world without destroying it; bodies_ still owns it.
    void remove(btCollisionObject* o) {
        if (auto* b = btRigidBody::upcast(o))
            world_.removeRigidBody(b);
        else
            world_.removeCollisionObject(o);
    }

    // Reads one shape, calling itself for the children of a compound. The pointer returned is
    // owned by shapes_, so callers must not delete it.
    btCollisionShape* shape(Reader& in) {
        const auto kind = static_cast<ShapeKind>(in.word());
        const float margin = in.number();
        std::unique_ptr<btCollisionShape> s;
        switch (kind) {
            case ShapeKind::Sphere:
                s = std::make_unique<btSphereShape>(in.number());
                break;
            case ShapeKind::Box:
                s = std::make_unique<btBoxShape>(in.vector());
                break;
            case ShapeKind::Capsule: {
                // The radius is read in a statement of its own to fix the order of the two reads.
                // Bullet's height runs between the centres of the end caps: radius 0.5 and height
                // 1 make a capsule 2 long.
                const float r = in.number();
                s = std::make_unique<btCapsuleShape>(r, in.number());
                break;
            }
            case ShapeKind::Mesh: {
                auto mesh = std::make_unique<btTriangleMesh>();
                const uint32_t n = in.word();
                for (uint32_t i = 0; i < n; ++i) {
                    const btVector3 a = in.vector(), b = in.vector(), c = in.vector();
                    mesh->addTriangle(a, b, c);
                }
                auto bvh = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                auto info = std::make_unique<btTriangleInfoMap>();
                // This also links the map to the shape, where the contact hook looks it up. The
                // shape refers to both the triangles and the map without copying them, so they are
                // moved into members that outlive this call.
                btGenerateInternalEdgeInfo(bvh.get(), info.get());
                meshes_.push_back(std::move(mesh));
                edgeInfo_.push_back(std::move(info));
                s = std::move(bvh);
                break;
            }
            case ShapeKind::Compound: {
                const uint32_t n = in.word();
                auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n));
                for (uint32_t i = 0; i < n; ++i) {
                    const btTransform t = in.transform();
                    // The child comes back with its margin already set, which matters because the
                    // compound works out its bounds from the child as it is added. A compound of
                    // two spheres puts three entries in shapes_, children first.
                    compound->addChildShape(t, shape(in));
                }
                s = std::move(compound);
                break;
            }
            default:
                throw std::runtime_error("an unknown shape");
        }
        // The margin precedes the shape's data in the trace but can only be set once the shape
        // exists. A box keeps its outer size, as Bullet shrinks its core to suit.
        s->setMargin(margin);
        shapes_.push_back(std::move(s));
        return shapes_.back().get();
    }

    // The reads below follow the order of the record: common fields, placement, shape, and then
    // the fields that only a Moving body has. Moving a read past another shifts all that follow.
    void join(Reader& in) {
        const uint32_t id = in.word();
        const auto kind = static_cast<BodyKind>(in.word());
        const int group = static_cast<int>(in.word());
        const int mask = static_cast<int>(in.word());
        const int flags = static_cast<int>(in.word());
        const int activation = static_cast<int>(in.word());
        const float restitution = in.number(), friction = in.number(), rolling = in.number();
        const float processing = in.number();
        const btTransform at = in.transform();
        btCollisionShape* s = shape(in);
        std::unique_ptr<btCollisionObject> o;
        btRigidBody* body = nullptr;
        btVector3 gravity(0, 0, 0);
        if (kind == BodyKind::Moving) {
            const float mass = in.number();
            const btVector3 inertia = in.vector();
            // There is no motion state to supply a starting pose, so the transforms are set
            // directly below.
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            const float linear = in.number();
            b->setDamping(linear, in.number());
            b->setFlags(static_cast<int>(in.word()));
            b->setCcdMotionThreshold(in.number());
            b->setCcdSweptSphereRadius(in.number());
            gravity = in.vector();
            b->setWorldTransform(at);
            b->setInterpolationWorldTransform(in.transform());
            body = b.get();
            o = std::move(b);
        } else {
            o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(s);
            o->setWorldTransform(at);
        }
        // Flags and transform must be in place before the body is added: Bullet decides from the
        // flags whether to list it among the simulated bodies, and computes its first box from the
        // transform.
        o->setCollisionFlags(flags);
        o->setRestitution(restitution);
        o->setFriction(friction);
        o->setRollingFriction(rolling);
        o->setContactProcessingThreshold(processing);
        if (body) {
            world_.addRigidBody(body, group, mask);
            // The world gives every joining body its own gravity; the game's may have another.
            body->setGravity(gravity);
        } else {
            world_.addCollisionObject(o.get(), group, mask);
        }
        // Done after the add, because Bullet puts a static rigid body to sleep when it joins. The
        // forced call also overrides states that the ordinary setter leaves alone.
        o->forceActivationState(activation);
        bodies_[id] = std::move(o);
    }

    bool asTheWorldDid_;
    btDefaultCollisionConfiguration configuration_;
    // The world takes pointers to the four members above it, so they have to be declared first:
    // they are then built before it and destroyed after it.
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::unordered_map<uint32_t, std::unique_ptr<btCollisionObject>> bodies_;
    // Shapes stay here when their body leaves and are freed only with the Replay, as are the
    // meshes and edge maps below.
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btTriangleInfoMap>> edgeInfo_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--as-the-world-did") != 0)) {
        std::fprintf(stderr, "usage: %s TRACE [--as-the-world-did]\n", argv[0]);
        return 2;
    }
    try {
        // The time includes mapping and decoding the trace and building the shapes, but not the
        // teardown, as the clock is read again while the replay still exists.
        const auto t0 = std::chrono::steady_clock::now();
        Reader in(argv[1]);
        auto replay = std::make_unique<Replay>(argc == 3);
        replay->run(in);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // A trace without steps prints 0 instead of dividing by zero; 150 touching manifolds over
        // 100 steps print 1.50.
        std::printf(
            "replay: %lld steps in %.3f s, %.2f touching manifolds per step\n", replay->steps, seconds,
            replay->steps ? static_cast<double>(replay->touching) / static_cast<double>(replay->steps) : 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "longshot_physics_replay: %s\n", e.what());
        return 1;
    }
    return 0;
}
