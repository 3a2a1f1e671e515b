#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class PhysicsWorld;
struct BodyHandle;

// A collision shape on a node. With a Rigidbody on the same node it is that body's shape;
// otherwise it is static and follows its node when the node moves. A trigger reports overlaps
// (enter / exit) instead of colliding.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};
    // Contact material: two bouncinesses combine by their average.
    float bounciness = 0.0f;
    float friction = 0.6f;
    // Rolling friction lets a ball come to rest on flat ground: two colliders at the defaults
    // combine to 0.06, which stops a ball of radius 0.11 from 5 m/s in about two seconds.
    float rollingFriction = 0.05f;

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    void reflectCommon(FieldVisitor& f);
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // A shape has no work of its own per frame or per step: the world moves it.
    unsigned hooks() const override { return 0; }

    // Changes the material's bounciness; takes effect at the next contact.
    void setBounciness(float b);
    float currentBounciness() const { return bounciness; }

    // Engine side: the body this shape is part of, null while disabled.
    BodyHandle* body() const { return owner_; }
    // Throws AssetError naming the node when the authored shape cannot be built.
    void validate() const;

protected:
    friend class PhysicsWorld;
    friend class Rigidbody;
    // Joins `h` (a Rigidbody's body), leaving this collider's own static body if it had one.
    void attachTo(BodyHandle* h);
    void detach();
    void releaseOwnBody(bool notify);
    // recycleFrom's part for the fields every shape has.
    void recycleCommon(const Collider& other);

    BodyHandle* owner_ = nullptr;      // the body this shape belongs to (own static body or a Rigidbody's)
    std::unique_ptr<BodyHandle> own_;  // the static body of a collider without a Rigidbody
};

// What every shape has alike: its type entry, its copy and its recycling, which takes the
// source's common fields and then the shape's own (`T::shapeFields` ties them, for a const
// collider too).
template <class T>
class ColliderShape : public Collider {
public:
    static const ComponentType& staticType() {
        static const ComponentType type = [] {
            ComponentType t;
            t.name = T::kTypeName;
            t.create = [] { return std::unique_ptr<Component>(new T()); };
            return t;
        }();
        return type;
    }
    const ComponentType& type() const override { return staticType(); }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    bool recycleFrom(const Component& source) override {
        const auto& o = static_cast<const T&>(source);
        recycleCommon(o);
        T::shapeFields(static_cast<T&>(*this)) = T::shapeFields(o);
        return true;
    }
};

class SphereCollider final : public ColliderShape<SphereCollider> {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    float radius = 0.5f;
    void reflect(FieldVisitor& f) override;
    template <class Self>
    static auto shapeFields(Self& s) {
        return std::tie(s.radius);
    }
};

class BoxCollider final : public ColliderShape<BoxCollider> {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    Vec3 size{1, 1, 1};
    void reflect(FieldVisitor& f) override;
    template <class Self>
    static auto shapeFields(Self& s) {
        return std::tie(s.size);
    }
};

// A capsule along the node's y axis: total height includes both caps.
class CapsuleCollider final : public ColliderShape<CapsuleCollider> {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    float radius = 0.5f;
    float height = 2.0f;
    void reflect(FieldVisitor& f) override;
    template <class Self>
    static auto shapeFields(Self& s) {
        return std::tie(s.radius, s.height);
    }
};

// A static triangle mesh: either a named primitive ("plane", "cube") scaled by the node, or
// explicit vertices (x, y, z triples in the node's space) and triangle indices.
class MeshCollider final : public ColliderShape<MeshCollider> {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    std::string mesh;
    std::vector<float> vertices;
    std::vector<float> triangles;
    void reflect(FieldVisitor& f) override;
    template <class Self>
    static auto shapeFields(Self& s) {
        return std::tie(s.mesh, s.vertices, s.triangles);
    }
};

}  // namespace ls
