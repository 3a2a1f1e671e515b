#include "platform/physics/Rigidbody.h"

#include <string>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Host.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsDetail.h"

namespace ls {

namespace {
btRigidBody* rigidOf(const std::unique_ptr<BodyHandle>& h) { return h ? h->rigid() : nullptr; }
}  // namespace

Rigidbody::Rigidbody() = default;

// A copy made from a live body (Scene::instantiate of a running node) starts in that body's
// kinematic state; its Bullet objects are made afresh when it wakes.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour<Rigidbody>(other),
      mass(other.mass),
      linearDamping(other.linearDamping),
      angularDamping(other.angularDamping),
      useGravity(other.useGravity),
      startKinematic(other.body_ ? other.kinematic_ : other.startKinematic),
      continuousCollision(other.continuousCollision),
      neverSleep(other.neverSleep) {}

Rigidbody::~Rigidbody() { destroyBody(false); }

void Rigidbody::reflect(FieldVisitor& f) {
    f("mass", mass);
    f("linearDamping", linearDamping);
    f("angularDamping", angularDamping);
    f("useGravity", useGravity);
    f("startKinematic", startKinematic);
    f("continuousCollision", continuousCollision);
    f("neverSleep", neverSleep);
}

BodyHandle* Rigidbody::ensureBody() {
    if (body_) return body_.get();
    PhysicsWorld::Impl* world = nullptr;
    if (node() && node()->scene())
        if (PhysicsWorld* w = service<PhysicsWorld>()) world = &w->impl();
    kinematic_ = startKinematic;
    body_ = std::make_unique<BodyHandle>(world, node(), this, nullptr);
    return body_.get();
}

void Rigidbody::awake() {
    if (!(mass > 0))
        throw AssetError("Rigidbody on '" + node()->path() + "': mass must be above 0, not " +
                         std::to_string(mass));
    ensureBody();
    // Colliders that woke before this body (it was added later) give up their static bodies.
    for (auto& c : node()->components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->body() && col->body() != body_.get())
            col->attachTo(body_.get());
}

void Rigidbody::onEnable() {
    ensureBody();
    body_->enabled = true;
    if (body_->world) body_->world->markDirty(body_.get());
}

void Rigidbody::onDisable() {
    if (!body_) return;
    body_->enabled = false;
    if (body_->world) body_->world->removeFromWorld(body_.get(), true);
}

void Rigidbody::onDestroy() { destroyBody(true); }

void Rigidbody::destroyBody(bool notify) {
    if (!body_) return;
    for (Collider* c : body_->attached) c->owner_ = nullptr;
    body_->attached.clear();
    if (body_->world) body_->world->unregisterHandle(body_.get(), notify);
    body_.reset();
}

Vec3 Rigidbody::velocity() const {
    btRigidBody* b = rigidOf(body_);
    return b ? toVec(b->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (btRigidBody* b = rigidOf(body_)) {
        b->activate(true);
        b->setLinearVelocity(toBt(v));
    }
}

Vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = rigidOf(body_);
    return b ? toVec(b->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (btRigidBody* b = rigidOf(body_)) {
        b->activate(true);
        b->setAngularVelocity(toBt(w));
    }
}

// Bullet keeps applied forces until clearForces(), which the world calls once after each of our
// steps: a force added now acts on exactly the next step.
void Rigidbody::addForce(const Vec3& force) {
    if (btRigidBody* b = rigidOf(body_)) {
        b->activate(true);
        b->applyCentralForce(toBt(force));
    }
}

void Rigidbody::addImpulse(const Vec3& impulse) {
    if (btRigidBody* b = rigidOf(body_)) {
        b->activate(true);
        b->applyCentralImpulse(toBt(impulse));
    }
}

void Rigidbody::addVelocityChange(const Vec3& dv) {
    if (kinematic_) return;
    if (btRigidBody* b = rigidOf(body_)) {
        b->activate(true);
        b->setLinearVelocity(b->getLinearVelocity() + toBt(dv));
    }
}

void Rigidbody::addExplosionForce(float force, const Vec3& centre, float radius) {
    btRigidBody* b = rigidOf(body_);
    if (!b || kinematic_ || !(radius > 0)) return;
    // The shape is built lazily; an explosion right after a collider joined must see it.
    if (body_->world) body_->world->flushDirty();
    Vec3 closest;
    closestPointOnBody(*body_, centre, closest);
    const float distance = glm::length(closest - centre);
    if (distance >= radius) return;
    // A centre on the surface has no direction to its closest point: push away from the centre
    // of mass instead.
    Vec3 direction = closest - centre;
    if (distance < 1e-6f) direction = toVec(b->getCenterOfMassPosition()) - centre;
    if (glm::length(direction) < 1e-6f) return;
    const Vec3 push = force * (1.0f - distance / radius) * glm::normalize(direction);
    b->activate(true);
    b->applyForce(toBt(push), toBt(closest) - b->getCenterOfMassPosition());
}

bool Rigidbody::isKinematic() const { return kinematic_; }

void Rigidbody::setKinematic(bool kinematic) {
    if (!body_) {
        kinematic_ = startKinematic = kinematic;
        return;
    }
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    // Flags only: removing and re-adding the body would put a kinematic body into the static
    // filter group, where it stops pairing with static triggers.
    applyKinematicState(*body_);
}

void Rigidbody::teleport(const Vec3& position, const Quat& rotation) {
    node()->setPosition(position);
    node()->setRotation(rotation);
    if (btRigidBody* b = rigidOf(body_)) {
        btTransform t(toBt(node()->rotation()), toBt(node()->position()));
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        b->activate(true);
        if (body_->inWorld) body_->world->world.updateSingleAabb(b);
        body_->recordNode();
    }
}

}  // namespace ls
