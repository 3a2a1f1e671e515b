#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/Math.h"

namespace ls {

class Camera;
class Collider;
class Rigidbody;

// The Bullet world behind the scene's bodies. Each step: push moved static and kinematic
// colliders from their nodes, integrate exactly one step, write dynamic bodies back to their
// nodes, then report contacts (begin / persist, to solid bodies) and triggers (enter / exit) to
// the components of both nodes. Nothing is destroyed inside a report; game code marks instead.
class PhysicsWorld final : public Simulation {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void step(float h) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    struct RayHit {
        Node* node = nullptr;
        Collider* collider = nullptr;
        Vec3 point{0};
        Vec3 normal{0};
        float distance = 0;
    };
    // Every collider the ray meets within maxDistance, nearest first, one hit per collider.
    std::vector<RayHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance) const;
    // The same for the ray from a camera through a screen point (pixels from the lower-left).
    std::vector<RayHit> raycastFromCamera(const Camera& camera, const Vec2& pixel, const Screen& screen,
                                          float maxDistance = 1000.0f) const;

    size_t bodyCount() const;

    // From the next step on, writes what the world tells Bullet before every step to `path`
    // (see PhysicsTrace.h), for a program on Bullet alone to replay; false if it cannot be made.
    bool traceTo(const std::string& path);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls
