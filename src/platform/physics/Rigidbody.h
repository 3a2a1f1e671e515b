#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class PhysicsWorld;
struct BodyHandle;

// A rigid body on its node; its colliders are the Collider components on the same node.
// The node's transform follows the body after every physics step.
class Rigidbody : public Behaviour<Rigidbody> {
public:
    static constexpr const char* kTypeName = "Rigidbody";

    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Authored values (scene fields).
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    bool startKinematic = false;
    // Sweeps fast bodies so they do not tunnel through thin ground.
    bool continuousCollision = false;
    // Keeps the body awake: a sleeping body ignores velocity changes.
    bool neverSleep = true;

    void reflect(FieldVisitor& f) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // A force acting through the centre of mass during the next physics step only.
    void addForce(const Vec3& force);
    // An instant change of momentum.
    void addImpulse(const Vec3& impulse);
    // An instant change of velocity, whatever the mass.
    void addVelocityChange(const Vec3& dv);
    // Radial push for the next step: strength falls linearly from `force` at the centre to zero
    // at `radius`, directed from the centre to the body's closest point, applied at that point.
    void addExplosionForce(float force, const Vec3& centre, float radius);

    bool isKinematic() const;
    // A kinematic body keeps its place (or follows its node) and no longer moves under physics.
    void setKinematic(bool kinematic);

    // Moves the body (and its node) at once, keeping its velocity.
    void teleport(const Vec3& position, const Quat& rotation);

    BodyHandle* handle() const { return body_.get(); }
    // Engine side: the body, made on first use (a collider may wake before its Rigidbody).
    BodyHandle* ensureBody();

private:
    friend class PhysicsWorld;
    void destroyBody(bool notify);

    std::unique_ptr<BodyHandle> body_;
    bool kinematic_ = false;
};

}  // namespace ls
