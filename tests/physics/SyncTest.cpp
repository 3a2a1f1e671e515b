// The world syncs only the bodies whose nodes reported a move: after any edit of the tree, every
// static and kinematic body in Bullet must stand where its node is, with its bounding box there
// (or, for a static trigger out of reach of every Rigidbody, far from them all; for a static
// held out of Bullet's world, within its leaf of the world's tree of held-out boxes).
// The test reads the Bullet objects behind the bodies, so it includes the module's private header.

#include <cstring>
#include <random>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsDetail.h"

namespace {

using namespace physics_test;
using ls::Vec3;

bool sameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(float)) == 0; }

// Whether the box comes within `reach` of any Rigidbody's shape where it stands.
bool nearAnyRigidbody(const ls::PhysicsWorld::Impl& world, const btVector3& lo, const btVector3& hi) {
    const btVector3 reach(world.triggerReach, world.triggerReach, world.triggerReach);
    for (const ls::BodyHandle* r : world.liveRigid) {
        btVector3 rlo, rhi;
        r->object->getCollisionShape()->getAabb(r->object->getWorldTransform(), rlo, rhi);
        if (TestAabbAgainstAabb2(lo, hi, rlo - reach, rhi + reach)) return true;
    }
    return false;
}

// The body's place in Bullet against its node's world values, and its broadphase box against the
// one its shape has there: widened by the contact threshold once refreshed, as it was built when
// the body joined. A static trigger out of reach of every Rigidbody may keep its old place and box
// in Bullet, so long as both boxes, the old one and the one at its node, are out of reach.
void expectInPlace(const ls::PhysicsWorld::Impl& world, const ls::BodyHandle& h, const std::string& what) {
    SCOPED_TRACE(what + " on " + h.node->name());
    const btTransform t = ls::currentPlace(h);
    const btTransform want(ls::toBt(h.node->rotation()), ls::toBt(h.node->position()));
    EXPECT_TRUE(sameBits(t.getOrigin(), want.getOrigin()));
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(sameBits(t.getBasis()[r], want.getBasis()[r]));
    btVector3 lo, hi;
    h.object->getCollisionShape()->getAabb(t, lo, hi);
    const btBroadphaseProxy* proxy = h.object->getBroadphaseHandle();
    ASSERT_NE(proxy, nullptr);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const bool joined = sameBits(proxy->m_aabbMin, lo) && sameBits(proxy->m_aabbMax, hi);
    const bool refreshed = sameBits(proxy->m_aabbMin, lo - margin) && sameBits(proxy->m_aabbMax, hi + margin);
    if (h.waiting) {
        EXPECT_TRUE(h.staticTrigger);
        EXPECT_FALSE(nearAnyRigidbody(world, lo, hi));
        EXPECT_FALSE(nearAnyRigidbody(world, proxy->m_aabbMin, proxy->m_aabbMax));
        return;
    }
    EXPECT_TRUE(joined || refreshed);
}

// A static held out of Bullet stands where its node is too, its box within its held volume.
void expectHeldInPlace(const ls::BodyHandle& h, const std::string& what) {
    SCOPED_TRACE(what + " on held-out " + h.node->name());
    const btTransform& t = h.object->getWorldTransform();
    const btTransform want(ls::toBt(h.node->rotation()), ls::toBt(h.node->position()));
    EXPECT_TRUE(sameBits(t.getOrigin(), want.getOrigin()));
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(sameBits(t.getBasis()[r], want.getBasis()[r]));
    EXPECT_EQ(h.heldLeaf != nullptr, h.heldMoves);
    EXPECT_EQ(h.object->getBroadphaseHandle(), nullptr);
    EXPECT_TRUE(h.heldVolume.Contain(ls::PhysicsWorld::Impl::heldBox(h)));
}

// Seeded random edits of a small tree carrying static colliders (one node with two of them, so
// two bodies share a node) and a kinematic body: local and world setters, writes of the same
// value, a move and back, reparenting with and without keeping the world transform, scaling
// (the shape is rebuilt), deactivation and back, and reads between edits (after which the next
// edit must report again). Every few edits the world syncs, by a step or by a ray; then each body
// in the world stands where its node is.
TEST_F(PhysicsFixture, EveryEditOfTheTreeReachesTheBodiesOfTheNodesItMoves) {
    ls::Node* root = node("Root", Vec3(0, 0, 0));
    ls::Node* a = scene().createNode("A", root);
    ls::Node* b = scene().createNode("B", a);
    ls::Node* c = scene().createNode("C", b);
    ls::Node* d = scene().createNode("D", root);
    addBox(a, Vec3(1, 1, 1), true);
    addBox(b, Vec3(1, 2, 1));
    addSphere(c, 0.5f, 0.0f, true);
    addBox(c, Vec3(0.5f, 0.5f, 0.5f), true);  // without a Rigidbody: a second static body on C
    addBody(d, 1.0f, false)->setKinematic(true);
    addSphere(d, 0.3f);
    const std::vector<ls::Node*> nodes = {root, a, b, c, d};
    steps(1);
    ASSERT_EQ(world.bodyCount(), 5u);

    std::mt19937 rng(11);
    auto pick = [&] { return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)]; };
    auto number = [&] { return std::uniform_real_distribution<float>(-4.0f, 4.0f)(rng); };
    auto vec = [&] { return Vec3(number(), number(), number()); };
    auto any = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    for (int edit = 0; edit < 300; ++edit) {
        ls::Node* n = pick();
        const int op = any(10);
        switch (op) {
            case 0:
                n->setLocalPosition(vec());
                break;
            case 1:
                n->setLocalEulerAngles(vec() * 40.0f);
                break;
            case 2:
                n->setPosition(vec());
                break;
            case 3:
                n->setLocalPosition(n->localPosition());  // the same value: nothing moves
                break;
            case 4: {
                const Vec3 was = n->localPosition();
                n->setLocalPosition(vec());
                n->setLocalPosition(was);  // a move and back
                break;
            }
            case 5:
                if (n != root) n->setParent(pick(), any(2) == 0);
                break;
            case 6:
                if (any(4) == 0) n->setLocalScale(Vec3(1.0f) + 0.1f * vec());
                break;
            case 7:
                n->setActive(!n->activeSelf());
                break;
            case 8:
                (void)n->position();  // a read: the next write must report again
                break;
            case 9:
                for (ls::Node* m : nodes) m->setActive(true);
                break;
        }
        if (any(3) != 0) continue;  // several edits between two syncs, sometimes
        if (any(2) == 0)
            steps(1);
        else
            world.raycastAll(Vec3(0, 50, 0), Vec3(0, -1, 0), 100.0f);
        const std::string what = "edit " + std::to_string(edit) + " op " + std::to_string(op);
        for (ls::BodyHandle* h : world.impl().live) expectInPlace(world.impl(), *h, what);
        for (const auto& [id, h] : world.impl().handles)
            if (h->heldOut) expectHeldInPlace(*h, what);
        ASSERT_FALSE(HasFailure()) << what;
    }
}

}  // namespace
