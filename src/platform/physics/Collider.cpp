/*
 * Builds Bullet shapes from collider components and ties each enabled collider to the body that
 * carries it. A collider on a node with a Rigidbody joins that body; otherwise it makes a
 * BodyHandle of its own. owner_ names the body it is attached to and own_ holds the one it made,
 * so the two are equal for a collider standing alone. buildShape turns a list of colliders into
 * one shape, and ShapeCache shares the result between lists that match bit for bit. validate, run
 * from awake, checks values that the shape code then uses unchecked.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Host.h"
#include "platform/core/Node.h"
#include "platform/physics/PhysicsDetail.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {

PhysicsWorld::Impl* worldOf(const Component& c) {
    if (!c.node() || !c.node()->scene()) return nullptr;
    PhysicsWorld* w = c.service<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}

float maxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The named primitives match the renderer's unit shapes: "plane" is 1 x 1 in x and z facing +y,
// "cube" is 1 x 1 x 1; both centred on the node. Triangles wind so that (b - a) x (c - a) points
// out of the surface, which the internal-edge data relies on.
void primitiveMesh(const std::string& name, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
    vertices.clear();
    triangles.clear();
    if (name == "plane") {
        vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
        triangles = {0, 1, 2, 0, 2, 3};
        return;
    }
    if (name == "cube") {
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {-1.0f, 1.0f}) {
                Vec3 n(0), u(0), v(0);
                n[axis] = sign;
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                const int base = static_cast<int>(vertices.size());
                vertices.push_back(0.5f * (n - u - v));
                vertices.push_back(0.5f * (n + u - v));
                vertices.push_back(0.5f * (n + u + v));
                vertices.push_back(0.5f * (n - u + v));
                int quad[6] = {0, 1, 2, 0, 2, 3};
                // u x v points along the positive axis, so the faces with sign -1 would wind
                // inward; swapping two corners of each triangle turns 0, 1, 2, 0, 2, 3 into 0, 2,
                // 1, 0, 3, 2.
                if (glm::dot(glm::cross(u, v), n) < 0) {
                    std::swap(quad[1], quad[2]);
                    std::swap(quad[4], quad[5]);
                }
                for (int q : quad) triangles.push_back(base + q);
            }
        }
    }
}

bool knownPrimitive(const std::string& name) { return name == "plane" || name == "cube"; }

// The scale is baked into the vertices. Indices are used unchecked here, so validate must have
// passed for a mesh given by 'vertices' and 'triangles'.
std::unique_ptr<btCollisionShape> makeMeshShape(const MeshCollider& mc, const Vec3& scale, ShapeSet& set) {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    if (!mc.mesh.empty()) {
        primitiveMesh(mc.mesh, vertices, triangles);
    } else {
        for (size_t i = 0; i + 2 < mc.vertices.size(); i += 3)
            vertices.emplace_back(mc.vertices[i], mc.vertices[i + 1], mc.vertices[i + 2]);
        for (float t : mc.triangles) triangles.push_back(static_cast<int>(t));
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        mesh->addTriangle(toBt(vertices[static_cast<size_t>(triangles[i])] * scale),
                          toBt(vertices[static_cast<size_t>(triangles[i + 1])] * scale),
                          toBt(vertices[static_cast<size_t>(triangles[i + 2])] * scale));
    }
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    // Without edge data a ball rolling over the seam between two triangles of a flat mesh is
    // knocked up by the inner edge.
    auto info = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), info.get());
    // Bullet keeps plain pointers to the mesh and the edge data, so the set has to own both for as
    // long as the shape lives.
    set.meshes.push_back(std::move(mesh));
    set.edgeInfo.push_back(std::move(info));
    return shape;
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale, ShapeSet& set) {
    // A Bullet sphere stays round, so under an uneven scale the largest axis decides: radius 0.5
    // at scale (1, 2, 1) gives 1.
    if (auto* s = shapeAs<SphereCollider>(&c))
        return std::make_unique<btSphereShape>(s->radius * maxAbs(scale));
    if (auto* b = shapeAs<BoxCollider>(&c))
        return std::make_unique<btBoxShape>(toBt(0.5f * glm::abs(b->size * scale)));
    if (auto* k = shapeAs<CapsuleCollider>(&c)) {
        const float r = k->radius * std::max(std::abs(scale.x), std::abs(scale.z));
        const float total = k->height * std::abs(scale.y);
        // Bullet's capsule height is the distance between the two cap centres, not the total.
        // Radius 0.5 and height 2 leave 1; a height below twice the radius leaves 0, which is a
        // sphere.
        return std::make_unique<btCapsuleShape>(r, std::max(total - 2.0f * r, 0.0f));
    }
    if (auto* m = shapeAs<MeshCollider>(&c)) return makeMeshShape(*m, scale, set);
    return nullptr;
}

[[noreturn]] void fail(const Collider& c, const std::string& fault) {
    throw AssetError(std::string(c.type().name) + " on '" + (c.node() ? c.node()->path() : "?") +
                     "': " + fault);
}

}  // namespace

// Writes the scale, then for each collider its centre, a number for its kind and its sizes: a
// centred sphere of radius 0.5 at scale 1 gives 1, 1, 1, 0, 0, 0, 1, 0.5. The kind number fixes
// how many values follow, so different lists cannot run together into the same key.
bool shapeKey(const std::vector<Collider*>& colliders, const Vec3& scale, std::vector<float>& key) {
    key.clear();
    key.insert(key.end(), {scale.x, scale.y, scale.z});
    for (const Collider* c : colliders) {
        key.insert(key.end(), {c->center.x, c->center.y, c->center.z});
        if (auto* s = shapeAs<SphereCollider>(c)) {
            key.insert(key.end(), {1.0f, s->radius});
        } else if (auto* b = shapeAs<BoxCollider>(c)) {
            key.insert(key.end(), {2.0f, b->size.x, b->size.y, b->size.z});
        } else if (auto* k = shapeAs<CapsuleCollider>(c)) {
            key.insert(key.end(), {3.0f, k->radius, k->height});
        } else {
            key.clear();
            return false;
        }
    }
    return true;
}

size_t ShapeCache::KeyHash::operator()(const std::vector<float>& key) const {
    uint64_t h = 1469598103934665603ull;
    for (float f : key) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Mixes in the bits of each float, in step with KeyEqual: 0.0 and -0.0 are different keys,
        // which costs a second entry but never gives a wrong shape.
        h = (h ^ bits) * 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

// Bit for bit: only numbers that build the very same shapes may count as the same.
bool ShapeCache::KeyEqual::operator()(const std::vector<float>& a, const std::vector<float>& b) const {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::shared_ptr<const ShapeSet> ShapeCache::shapesFor(const std::vector<Collider*>& colliders,
                                                      const Vec3& scale) {
    if (!shapeKey(colliders, scale, key_))
        return std::make_shared<const ShapeSet>(buildShape(colliders, scale));
    auto it = sets_.find(key_);
    if (it != sets_.end()) return it->second;
    if (sets_.size() >= kLimit) {
        // A use count of 1 means the cache alone holds the set. Sets still in use stay, so the map
        // can grow past kLimit when none can go.
        for (auto at = sets_.begin(); at != sets_.end();)
            at = at->second.use_count() == 1 ? sets_.erase(at) : std::next(at);
    }
    auto set = std::make_shared<const ShapeSet>(buildShape(colliders, scale));
    sets_.emplace(key_, set);
    return set;
}

ShapeSet buildShape(const std::vector<Collider*>& colliders, const Vec3& scale) {
    ShapeSet set;
    // A bare shape has nowhere to hold an offset, so only a single collider centred at exactly
    // zero does without the compound.
    if (colliders.size() == 1 && colliders[0]->center == Vec3(0)) {
        set.shape = makeShape(*colliders[0], scale, set);
        if (set.shape) return set;
    }
    // Several shapes, an offset one, or none at all (a body without colliders still moves; an
    // empty compound has an empty bounding box and meets nothing).
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
    for (Collider* c : colliders) {
        auto part = makeShape(*c, scale, set);
        btTransform local;
        local.setIdentity();
        // The shapes are already scaled, so the centre needs scaling too: centre (0, 1, 0) at
        // scale 2 sits at (0, 2, 0).
        local.setOrigin(toBt(c->center * scale));
        compound->addChildShape(local, part.get());
        // The compound does not own its children, so the set keeps them, in the order of the
        // colliders.
        set.parts.push_back(std::move(part));
    }
    set.shape = std::move(compound);
    set.compound = true;
    return set;
}

void applyMaterial(BodyHandle& h) {
    if (!h.object || h.attached.empty()) return;
    // A Bullet body has one set of these values, so the collider attached first decides for all of
    // them.
    const Collider& c = *h.attached.front();
    h.object->setRestitution(c.bounciness);
    h.object->setFriction(c.friction);
    h.object->setRollingFriction(c.rollingFriction);
}

Collider::Collider() = default;

// Only the settings are copied. The body links stay behind, so a copy gets its own attachment when
// it is enabled.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      center(other.center),
      bounciness(other.bounciness),
      friction(other.friction),
      rollingFriction(other.rollingFriction) {}

Collider::~Collider() {
    // Teardown without hooks (the host is going away, or the node is deleted): no reports.
    detach();
    releaseOwnBody(false);
}

void Collider::reflectCommon(FieldVisitor& f) {
    f("isTrigger", isTrigger);
    f("center", center);
    f("bounciness", bounciness);
    f("friction", friction);
    f("rollingFriction", rollingFriction);
}

void Collider::validate() const {
    if (friction < 0) fail(*this, "friction must not be negative");
    if (rollingFriction < 0) fail(*this, "rollingFriction must not be negative");
    if (auto* s = shapeAs<SphereCollider>(this)) {
        // Written as a negated test so that NaN fails too.
        if (!(s->radius > 0)) fail(*this, "radius must be above 0, not " + std::to_string(s->radius));
    } else if (auto* b = shapeAs<BoxCollider>(this)) {
        if (b->size.x < 0 || b->size.y < 0 || b->size.z < 0) fail(*this, "size must not be negative");
    } else if (auto* k = shapeAs<CapsuleCollider>(this)) {
        if (!(k->radius > 0)) fail(*this, "radius must be above 0, not " + std::to_string(k->radius));
        if (k->height < 0) fail(*this, "height must not be negative");
    } else if (auto* m = shapeAs<MeshCollider>(this)) {
        if (!m->mesh.empty()) {
            if (!knownPrimitive(m->mesh))
                fail(*this, "unknown mesh \"" + m->mesh + "\" (known: \"plane\", \"cube\")");
        } else {
            if (m->vertices.empty() || m->triangles.empty())
                fail(*this,
                     "no mesh: set 'mesh' to \"plane\" or \"cube\", or give 'vertices' and 'triangles'");
            if (m->vertices.size() % 3 != 0)
                fail(*this, "'vertices' holds " + std::to_string(m->vertices.size()) +
                                " numbers, not a multiple of 3 (x, y, z per vertex)");
            if (m->triangles.size() % 3 != 0)
                fail(*this, "'triangles' holds " + std::to_string(m->triangles.size()) +
                                " indices, not a multiple of 3");
            const size_t count = m->vertices.size() / 3;
            for (size_t i = 0; i < m->triangles.size(); ++i) {
                const float t = m->triangles[i];
                // The sign is tested before the cast, as a negative index has no size_t value.
                // With 12 numbers, so 4 vertices, 3 passes while 4, -1 and 2.5 fail.
                if (t < 0 || t != std::floor(t) || static_cast<size_t>(t) >= count)
                    fail(*this, "'triangles' entry " + std::to_string(i) + " (" + std::to_string(t) +
                                    ") is not a vertex index below " + std::to_string(count));
            }
        }
        if (Rigidbody* rb = node() ? node()->get<Rigidbody>() : nullptr; rb && !rb->startKinematic)
            fail(*this,
                 "a triangle mesh cannot move under physics; make the Rigidbody kinematic or use "
                 "a box, sphere or capsule");
    }
}

void Collider::awake() { validate(); }

void Collider::onEnable() {
    if (Rigidbody* rb = node()->get<Rigidbody>()) {
        attachTo(rb->ensureBody());
        return;
    }
    // A handle made earlier is still here after a disable and is used again.
    if (!own_) own_ = std::make_unique<BodyHandle>(worldOf(*this), node(), nullptr, this);
    attachTo(own_.get());
    own_->enabled = true;
    if (own_->world) own_->world->markDirty(own_.get());
}

void Collider::onDisable() {
    // Has to come before detach, which clears owner_ and would make this test fail. The handle
    // itself is kept for the next onEnable.
    if (own_ && owner_ == own_.get()) {
        own_->enabled = false;
        if (own_->world) own_->world->removeFromWorld(own_.get(), true);
    }
    detach();
}

void Collider::onDestroy() { releaseOwnBody(true); }

void Collider::recycleCommon(const Collider& other) {
    // What the destructor would still undo (a collider released by its scene has left its body).
    detach();
    releaseOwnBody(false);
    Component::operator=(other);
    isTrigger = other.isTrigger;
    center = other.center;
    bounciness = other.bounciness;
    friction = other.friction;
    rollingFriction = other.rollingFriction;
}

void Collider::attachTo(BodyHandle* h) {
    if (owner_ == h) return;
    detach();
    // A collider belongs to one body at a time: moving to another, such as that of a Rigidbody
    // added later, gives up its own.
    if (own_ && h != own_.get()) releaseOwnBody(true);
    owner_ = h;
    if (!h) return;
    h->attached.push_back(this);
    if (h->world) h->world->markDirty(h);
}

void Collider::detach() {
    if (!owner_) return;
    BodyHandle* h = owner_;
    owner_ = nullptr;
    h->attached.erase(std::remove(h->attached.begin(), h->attached.end(), this), h->attached.end());
    // A Rigidbody's body goes on without this collider and has to be updated; an own body is taken
    // out or released by the caller instead.
    if (h->world && h != own_.get()) h->world->markDirty(h);
}

void Collider::releaseOwnBody(bool notify) {
    if (!own_) return;
    // Detaching and unregistering need the handle alive, so freeing it comes last. A second call
    // finds own_ empty and does nothing.
    if (owner_ == own_.get()) detach();
    if (own_->world) own_->world->unregisterHandle(own_.get(), notify);
    own_.reset();
}

void Collider::setBounciness(float b) {
    bounciness = b;
    // Reaches the body at once only if this collider is its first, since applyMaterial reads that
    // one.
    if (owner_) applyMaterial(*owner_);
}

void SphereCollider::reflect(FieldVisitor& f) {
    reflectCommon(f);
    f("radius", radius);
}

void BoxCollider::reflect(FieldVisitor& f) {
    reflectCommon(f);
    f("size", size);
}

void CapsuleCollider::reflect(FieldVisitor& f) {
    reflectCommon(f);
    f("radius", radius);
    f("height", height);
}

// A non-empty mesh name wins over vertices and triangles, which validate then does not check.
void MeshCollider::reflect(FieldVisitor& f) {
    reflectCommon(f);
    f("mesh", mesh);
    f("vertices", vertices);
    f("triangles", triangles);
}

}  // namespace ls
