// The world behind PhysicsWorld skips, in Bullet's per-step walks of every object, the objects
// that rest for good. Whatever it skips, a scene stepped on it must end every step in exactly the
// state a plain btDiscreteDynamicsWorld gives the same scene: the same bits in every body's
// place and motion, the same activation and island state, the same contacts.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/ActiveSetWorld.h"

namespace physics_test {
namespace {

template <class World>
struct Stage {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // Every object ever made, in the order made; both stages make them alike.
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    Stage() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // As PhysicsWorld has it: only awake objects get their boxes refreshed by the step.
        world.setForceUpdateAllAabbs(false);
    }
    ~Stage() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    btCollisionShape* box(const btVector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return shapes.back().get();
    }
    btCollisionShape* sphere(float r) {
        shapes.push_back(std::make_unique<btSphereShape>(r));
        return shapes.back().get();
    }
    // A static collider as PhysicsWorld adds one: static group, asleep.
    btCollisionObject* still(btCollisionShape* s, const btVector3& at, bool trigger = false) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        o->forceActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    btRigidBody* moving(btCollisionShape* s, const btVector3& at, float mass, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        s->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        b->setInterpolationWorldTransform(b->getWorldTransform());
        world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (kinematic) {
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setMassProps(0, btVector3(0, 0, 0));
            b->forceActivationState(DISABLE_DEACTIVATION);
        }
        objects.push_back(std::move(b));
        return static_cast<btRigidBody*>(objects.back().get());
    }

    // A course in small: ground, walls, triggers, a pile of balls that touch one another (so
    // that islands merge), a fast ball swept by continuous collision, a kinematic pusher.
    void build() {
        still(box({50, 1, 50}), {0, -1, 0});
        for (int i = 0; i < 12; ++i) still(box({0.5f, 2, 0.5f}), {-11.0f + 2.0f * float(i), 2, 8});
        for (int i = 0; i < 4; ++i) still(sphere(0.7f), {-3.0f + 2.0f * float(i), 1, -4}, true);
        // Rolling friction brings the pile to rest, and then to sleep.
        for (int i = 0; i < 3; ++i)
            moving(sphere(0.5f), {0.1f * float(i), 0.5f + 1.05f * float(i), 0}, 1)->setRollingFriction(0.1f);
        btRigidBody* fast = moving(sphere(0.2f), {-8, 3, 0}, 0.4f);
        fast->setCcdMotionThreshold(0.2f);
        fast->setCcdSweptSphereRadius(0.18f);
        fast->setLinearVelocity({40, 0, 12});
        moving(box({0.5f, 0.5f, 0.5f}), {4, 0.5f, 3}, 0, true);
        // A static collider left awake: Bullet refreshes its box at every step.
        still(box({0.3f, 0.3f, 0.3f}), {-6, 0.3f, -2})->forceActivationState(ACTIVE_TAG);
    }

    // What the game does between steps at `step`: the pusher moves, a trigger flies, bodies leave
    // and join (which reshuffles Bullet's object array), a resting pile is woken, an awake collider
    // drifts.
    void between(int step) {
        auto* pusher = static_cast<btRigidBody*>(objects[21].get());
        btTransform t = pusher->getWorldTransform();
        t.setOrigin(t.getOrigin() + btVector3(-0.03f, 0, 0));
        pusher->setWorldTransform(t);
        btCollisionObject* bird = objects[13].get();
        btTransform b = bird->getWorldTransform();
        b.setOrigin(btVector3(-3.0f + 0.05f * float(step % 120), 0.6f, -4));
        bird->setWorldTransform(b);
        world.updateSingleAabb(bird);
        btCollisionObject* drifter = objects[22].get();
        drifter->getWorldTransform().getOrigin() += btVector3(0.02f, 0, 0);
        if (step == 40) world.removeCollisionObject(objects[1].get());
        if (step == 60) still(box({1, 1, 1}), {6, 1, -6});
        if (step == 90) world.removeRigidBody(static_cast<btRigidBody*>(objects[17].get()));
        if (step == 130) {
            auto* again = static_cast<btRigidBody*>(objects[17].get());
            again->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.2f, 4, 0.1f)));
            again->setInterpolationWorldTransform(again->getWorldTransform());
            again->setLinearVelocity({0, -2, 0});
            world.addRigidBody(again, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        if (step == 200) world.removeCollisionObject(objects[5].get());
        if (step == 420) {
            auto* ball = static_cast<btRigidBody*>(objects[18].get());
            ball->activate(true);
            ball->applyCentralImpulse({0, 3, 1});
        }
    }
};

// Everything of the object the step can change, as raw bits.
void describe(const btCollisionObject& o, std::vector<unsigned char>& out) {
    auto add = [&](const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        out.insert(out.end(), c, c + n);
    };
    auto vec = [&](const btVector3& v) { add(v.m_floats, 3 * sizeof(btScalar)); };
    auto place = [&](const btTransform& t) {
        vec(t.getOrigin());
        for (int r = 0; r < 3; ++r) vec(t.getBasis()[r]);
    };
    place(o.getWorldTransform());
    place(o.getInterpolationWorldTransform());
    const int ints[] = {o.getActivationState(), o.getIslandTag(), o.getCompanionId(), o.getWorldArrayIndex()};
    add(ints, sizeof ints);
    const btScalar scalars[] = {o.getHitFraction(), o.getDeactivationTime()};
    add(scalars, sizeof scalars);
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (proxy) {
        vec(proxy->m_aabbMin);
        vec(proxy->m_aabbMax);
    }
    if (const btRigidBody* b = btRigidBody::upcast(&o)) {
        vec(b->getLinearVelocity());
        vec(b->getAngularVelocity());
    }
}

template <class World>
std::string contactsOf(Stage<World>& s) {
    std::string out;
    auto indexOf = [&](const btCollisionObject* o) {
        for (size_t i = 0; i < s.objects.size(); ++i)
            if (s.objects[i].get() == o) return std::to_string(i);
        return std::string("?");
    };
    for (int i = 0; i < s.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        out += indexOf(m->getBody0()) + "-" + indexOf(m->getBody1()) + ":";
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const float d = m->getContactPoint(k).getDistance();
            uint32_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            out += std::to_string(bits) + ",";
        }
        out += ";";
    }
    return out;
}

TEST(ActiveSetWorld, StepsEveryObjectExactlyAsBulletsOwnWorldDoes) {
    Stage<btDiscreteDynamicsWorld> plain;
    Stage<ls::ActiveSetWorld> active;
    plain.build();
    active.build();
    ASSERT_EQ(plain.objects.size(), active.objects.size());

    bool slept = false, touched = false;
    for (int step = 0; step < 600; ++step) {
        plain.between(step);
        active.between(step);
        plain.world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
        active.world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);

        ASSERT_EQ(plain.objects.size(), active.objects.size()) << "step " << step;
        for (size_t i = 0; i < plain.objects.size(); ++i) {
            std::vector<unsigned char> a, b;
            describe(*plain.objects[i], a);
            describe(*active.objects[i], b);
            ASSERT_EQ(a, b) << "object " << i << " after step " << step;
        }
        ASSERT_EQ(contactsOf(plain), contactsOf(active)) << "step " << step;
        ASSERT_TRUE(active.world.restLeftAsBulletWould()) << "step " << step;
        slept = slept || plain.objects[18]->getActivationState() == ISLAND_SLEEPING;
        touched = touched || plain.dispatcher.getNumManifolds() > 2;
    }
    // The case passed through what it is meant to: a pile at rest and bodies in contact.
    EXPECT_TRUE(slept);
    EXPECT_TRUE(touched);
    // Only the rigid bodies and the awake collider are still walked over.
    EXPECT_EQ(active.world.visitedCount(), 6u);
}

}  // namespace
}  // namespace physics_test
