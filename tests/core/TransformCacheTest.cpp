#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "platform/core/Core.h"

namespace {

using ls::Mat4;
using ls::Node;
using ls::Quat;
using ls::Vec3;

// World values the slow way, up the ancestor chain at every call, as they were computed before
// the node kept them: the cache must give the very same bits.
Mat4 chainMatrix(const Node& n) {
    const Mat4 local = glm::translate(Mat4(1.0f), n.localPosition()) * glm::mat4_cast(n.localRotation()) *
                       glm::scale(Mat4(1.0f), n.localScale());
    return n.parent() ? chainMatrix(*n.parent()) * local : local;
}
Vec3 chainPosition(const Node& n) {
    return n.parent() ? Vec3(chainMatrix(*n.parent()) * ls::Vec4(n.localPosition(), 1.0f))
                      : n.localPosition();
}
Quat chainRotation(const Node& n) {
    return n.parent() ? glm::normalize(chainRotation(*n.parent()) * n.localRotation()) : n.localRotation();
}
Vec3 chainScale(const Node& n) {
    return n.parent() ? chainScale(*n.parent()) * n.localScale() : n.localScale();
}
bool chainActive(const Node& n) { return n.activeSelf() && (!n.parent() || chainActive(*n.parent())); }

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A few hundred random edits of a small tree (local and world setters, reparenting with and
// without keeping the world transform, activation, detaching to the root): after every edit each
// node's cached world values equal the chain's bit for bit, its active-in-hierarchy flag agrees
// with its ancestors', and a node whose world values changed shows a new transform stamp. Only
// some nodes have their matrix read at each step, so edits also meet nodes whose position is up
// to date while their matrix is still to be built, and each node is peeked at (position and scale
// without its cache brought up to date) before it is read.
TEST(TransformCache, RandomEditsKeepEveryCachedValueEqualToTheChain) {
    ls::Host host;
    ls::Scene& scene = host.scene();
    std::vector<Node*> nodes;
    nodes.push_back(scene.createNode("root"));
    for (int i = 1; i < 9; ++i)
        nodes.push_back(scene.createNode("n" + std::to_string(i), nodes[(i - 1) / 2]));

    std::mt19937 rng(7);
    auto pick = [&] { return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)]; };
    auto number = [&] { return std::uniform_real_distribution<float>(-3.0f, 3.0f)(rng); };
    auto vec = [&] { return Vec3(number(), number(), number()); };

    struct Seen {
        Vec3 position;
        Quat rotation;
        uint64_t stamp;
    };
    std::vector<Seen> seen(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        seen[i] = {nodes[i]->position(), nodes[i]->rotation(), nodes[i]->transformStamp()};

    for (int step = 0; step < 400; ++step) {
        Node* n = pick();
        const int op = std::uniform_int_distribution<int>(0, 8)(rng);
        switch (op) {
            case 0:
                n->setLocalPosition(vec());
                break;
            case 1:
                n->setLocalEulerAngles(vec() * 60.0f);
                break;
            case 2:
                n->setLocalScale(Vec3(1.0f) + 0.2f * vec());
                break;
            case 3:
                n->setPosition(vec());
                break;
            case 4:
                n->setRotation(ls::quatFromEuler(vec() * 60.0f));
                break;
            case 5:
                n->setParent(pick(), true);
                break;
            case 6:
                n->setParent(pick(), false);
                break;
            case 7:
                n->setActive(!n->activeSelf());
                break;
            case 8:
                n->setParent(nullptr, step % 2 == 0);
                break;
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Node& m = *nodes[i];
            SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " node " << m.name());
            // The stamp is read before the world values, so it is the one a reader would keep.
            const uint64_t stamp = m.currentTransformStamp();
            // A peek, made while the node's own cache may still be out of date, gives the bits
            // the cache is about to hold.
            Vec3 peekedPosition, peekedScale;
            m.peekPositionAndScale(peekedPosition, peekedScale);
            ASSERT_TRUE(sameBits(peekedPosition, chainPosition(m)));
            ASSERT_TRUE(sameBits(peekedScale, chainScale(m)));
            const Vec3 position = m.position();
            const Quat rotation = m.rotation();
            ASSERT_TRUE(sameBits(position, chainPosition(m)));
            ASSERT_TRUE(sameBits(rotation, chainRotation(m)));
            ASSERT_TRUE(sameBits(m.lossyScale(), chainScale(m)));
            if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
                ASSERT_TRUE(sameBits(m.localToWorld(), chainMatrix(m)));
            }
            ASSERT_EQ(m.activeInHierarchy(), chainActive(m));
            if (!sameBits(position, seen[i].position) || !sameBits(rotation, seen[i].rotation)) {
                ASSERT_NE(stamp, seen[i].stamp);
            }
            seen[i] = {position, rotation, m.transformStamp()};
        }
    }
}

TEST(TransformCache, WritingTheSameValuesLeavesTheStampAlone) {
    Node parent, *child = nullptr;
    child = parent.adoptChild(std::make_unique<Node>("child"));
    parent.setLocalPosition({1, 2, 3});
    const uint64_t before = child->transformStamp();
    parent.setLocalPosition({1, 2, 3});
    child->setLocalScale({1, 1, 1});
    EXPECT_EQ(child->currentTransformStamp(), before);
    // A zero's sign is a different value: it can change what follows from it.
    parent.setLocalPosition({1, 2, -0.0f});
    parent.setLocalPosition({1, 2, 3});
    EXPECT_NE(child->currentTransformStamp(), before);
}

// Paths found below a node may be kept while the scene's tree is unchanged; every change that can
// make a path lead elsewhere moves the version.
TEST(StructureVersion, RenamesAddsRemovalsAndMovesChangeIt) {
    ls::Host host;
    ls::Scene& scene = host.scene();
    Node* root = scene.createNode("root");
    Node* a = scene.createNode("a", root);
    Node* b = scene.createNode("b", root);
    struct Edit {
        const char* what;
        std::function<void()> run;
    };
    const Edit edits[] = {
        {"rename", [&] { a->setName("a2"); }},
        {"add", [&] { scene.createNode("c", root); }},
        {"move", [&] { b->setParent(a); }},
        {"destroy now", [&] { b->destroyNow(); }},
        {"instantiate", [&] { scene.instantiate(*root, a); }},
    };
    for (const Edit& e : edits) {
        const uint64_t before = scene.structureVersion();
        e.run();
        EXPECT_NE(scene.structureVersion(), before) << e.what;
    }
    const uint64_t before = scene.structureVersion();
    a->setLocalPosition({1, 0, 0});
    a->setActive(false);
    EXPECT_EQ(scene.structureVersion(), before) << "moving or deactivating changes no path";
}

}  // namespace
