#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

// Records every contact and trigger report its node receives, as "kind:Other@step".
class ContactLog : public ls::Behaviour<ContactLog> {
public:
    static constexpr const char* kTypeName = "TestContactLog";
    std::vector<std::string> events;
    // When set, also receives "Self>kind:Other@step", to check the order across nodes.
    std::vector<std::string>* sink = nullptr;
    // Runs after recording; lets a case act inside a report (destroy, deactivate, ...).
    std::function<void(ContactLog&, const std::string&, ls::Node*)> react;

    void onCollisionEnter(const ls::Collision& c) override { record("enter", c.other); }
    void onCollisionStay(const ls::Collision& c) override { record("stay", c.other); }
    void onTriggerEnter(ls::Node* other) override { record("triggerEnter", other); }
    void onTriggerExit(ls::Node* other) override { record("triggerExit", other); }

    int count(const std::string& prefix) const {
        int n = 0;
        for (auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }

private:
    void record(const std::string& kind, ls::Node* other) {
        events.push_back(kind + ":" + other->name() + "@" + std::to_string(host().totalSteps()));
        if (sink) sink->push_back(node()->name() + ">" + events.back());
        if (react) react(*this, kind, other);
    }
};

// A host whose simulation is a fresh PhysicsWorld; every case builds its tiny world in code.
class PhysicsFixture : public ::testing::Test {
public:
    // The world outlives the host, as in the game: bodies leave it as the scene goes.
    ls::PhysicsWorld world;
    ls::Host host;
    ls::Assets& assets = ls::Assets::install(host);

    PhysicsFixture() {
        host.setSimulation(&world);
        host.services().set<ls::PhysicsWorld>(&world);
    }

    ls::Scene& scene() { return host.scene(); }

    // One frame of exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) host.frame(host.time().fixedDeltaTime());
    }
    void setStep(float h) { host.time().setFixedDeltaTime(h); }

    ls::Node* node(const std::string& name, const ls::Vec3& position, const ls::Vec3& scale = ls::Vec3(1)) {
        ls::Node* n = scene().createNode(name);
        n->setPosition(position);
        n->setLocalScale(scale);
        return n;
    }

    // A static ground: the "plane" mesh scaled to `size` x `size`, its top at y = 0.
    ls::Node* ground(float bounciness = 0.0f, float size = 200.0f) {
        ls::Node* n = node("Ground", ls::Vec3(0), ls::Vec3(size, 1, size));
        auto c = std::make_unique<ls::MeshCollider>();
        c->mesh = "plane";
        c->bounciness = bounciness;
        n->addComponent(std::move(c));
        return n;
    }

    ls::Rigidbody* addBody(ls::Node* n, float mass = 1.0f, bool gravity = true) {
        auto rb = std::make_unique<ls::Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        return static_cast<ls::Rigidbody*>(n->addComponent(std::move(rb)));
    }

    ls::SphereCollider* addSphere(ls::Node* n, float radius, float bounciness = 0.0f, bool trigger = false) {
        auto c = std::make_unique<ls::SphereCollider>();
        c->radius = radius;
        c->bounciness = bounciness;
        c->isTrigger = trigger;
        return static_cast<ls::SphereCollider*>(n->addComponent(std::move(c)));
    }

    ls::BoxCollider* addBox(ls::Node* n, const ls::Vec3& size, bool trigger = false) {
        auto c = std::make_unique<ls::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return static_cast<ls::BoxCollider*>(n->addComponent(std::move(c)));
    }

    // A dynamic ball: the body is added first, as a scene file would list it.
    ls::Rigidbody* ball(const std::string& name, const ls::Vec3& position, float radius = 0.5f,
                        float bounciness = 0.0f, bool gravity = true) {
        ls::Node* n = node(name, position);
        ls::Rigidbody* rb = addBody(n, 1.0f, gravity);
        addSphere(n, radius, bounciness);
        return rb;
    }

    ContactLog* log(ls::Node* n) { return n->add<ContactLog>(); }
};

}  // namespace physics_test
