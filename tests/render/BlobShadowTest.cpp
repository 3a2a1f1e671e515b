// Where a blob shadow lies: on the first solid collider below its node, smaller and paler the
// higher the node, gone at the fade height; and on the real course, under the ball and the kicker.

#include <gtest/gtest.h>

#include "physics/PhysicsFixture.h"
#include "platform/render/BlobShadow.h"
#include "support/HeadlessGame.h"

namespace {

using ls::BlobShadow;
using ls::Vec3;

class BlobShadowTest : public physics_test::PhysicsFixture {
protected:
    BlobShadow* shadowAt(const Vec3& position) {
        ls::Node* n = node("Ball", position);
        auto* s = n->add<BlobShadow>();
        s->radius = 0.4f;
        s->opacity = 0.8f;
        s->fadeHeight = 10;
        steps(1);
        return s;
    }
};

TEST_F(BlobShadowTest, LiesOnTheGroundAndShrinksAndFadesWithHeight) {
    ground();
    struct Case {
        float height;
        bool shown;
        float radius, opacity;
    };
    const Case cases[] = {
        {0, true, 0.4f, 0.8f},  // standing right on the ground
        {5, true, 0.3f, 0.4f},  // half way: three quarters of the size, half the darkness
        {9.5f, true, 0.21f, 0.04f}, {10, false, 0, 0}, {30, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const auto p = shadowAt({2, c.height, -3})->placement();
        ASSERT_EQ(p.has_value(), c.shown);
        if (!p) continue;
        EXPECT_NEAR(p->point.x, 2, 1e-4);
        EXPECT_NEAR(p->point.y, 0, 1e-4);
        EXPECT_NEAR(p->point.z, -3, 1e-4);
        EXPECT_NEAR(p->normal.y, 1, 1e-4);
        EXPECT_NEAR(p->radius, c.radius, 1e-3);
        EXPECT_NEAR(p->opacity, c.opacity, 1e-3);
    }
}

TEST_F(BlobShadowTest, OnlySolidGroundOfOtherNodesCounts) {
    ground();
    // A trigger zone and a solid step below the ball; the ball's own collider and a child's.
    addBox(node("Zone", {0, 2, 0}), {4, 1, 4}, true);
    addBox(node("Step", {0, 0.5f, 0}), {4, 1, 4});
    BlobShadow* s = shadowAt({0, 3, 0});
    addSphere(s->node(), 0.3f);
    ls::Node* child = scene().createNode("Part", s->node());
    child->setLocalPosition({0, -0.4f, 0});
    addSphere(child, 0.2f);
    steps(1);
    const auto p = s->placement();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->point.y, 1, 1e-4);
    EXPECT_NEAR(p->radius, 0.4f * (1 - 0.5f * 0.2f), 1e-3);

    // Nothing below: no shadow; and none without a physics world.
    s->node()->setPosition({500, 3, 0});
    steps(1);
    EXPECT_FALSE(s->placement().has_value());
    ls::Host bare;
    auto* lone = bare.scene().createNode("Ball")->add<BlobShadow>();
    EXPECT_FALSE(lone->placement().has_value());
}

// The real main scene: both the ball at its spot and the kicker have their shadow on the field.
TEST(BlobShadowCourse, TheBallAndTheKickerCastShadowsOnTheField) {
    testing_support::HeadlessGame g;
    g.load("0");
    g.frames(2);
    for (const char* path : {"Player", "GameController"}) {
        SCOPED_TRACE(path);
        ls::Node* n = g.find(path);
        ASSERT_NE(n, nullptr);
        auto* s = n->get<BlobShadow>();
        ASSERT_NE(s, nullptr);
        const auto p = s->placement();
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->point.x, n->position().x, 1e-3);
        EXPECT_LT(n->position().y - p->point.y, 0.5f);
        EXPECT_GT(p->opacity, 0.3f);
    }
}

}  // namespace
