#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/TrailRenderer.h"

namespace {

using ls::TrailRenderer;
using ls::Vec3;

class TrailRendererTest : public ::testing::Test {
protected:
    TrailRendererTest() {
        node = host.scene().createNode("Trail");
        trail = node->add<TrailRenderer>();
        trail->time = 0.45f;
        trail->minVertexDistance = 0.5f;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host.frame(0.1);
    }
    void moveTo(float z) { node->setPosition({0, 0, z}); }

    ls::Host host;
    ls::Node* node = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, PointsFollowTheMovingNodeAndExpire) {
    frames(1);
    ASSERT_EQ(trail->pointCount(), 1u);
    moveTo(0.3f);
    frames(1);
    EXPECT_EQ(trail->pointCount(), 1u) << "moved less than minVertexDistance";
    moveTo(0.6f);
    frames(1);
    ASSERT_EQ(trail->pointCount(), 2u);
    EXPECT_FLOAT_EQ(trail->points()[0].position.z, 0.0f);
    EXPECT_FLOAT_EQ(trail->points()[1].position.z, 0.6f);
    EXPECT_NEAR(trail->points()[0].age, 0.2f, 1e-5f);
    EXPECT_NEAR(trail->points()[1].age, 0.0f, 1e-5f);

    // At rest the trail fades out from the tail and leaves nothing under the node.
    frames(3);
    ASSERT_EQ(trail->pointCount(), 1u);
    EXPECT_FLOAT_EQ(trail->points()[0].position.z, 0.6f);
    frames(3);
    EXPECT_EQ(trail->pointCount(), 0u);
}

TEST_F(TrailRendererTest, WidthNarrowsWithAge) {
    trail->time = 0.5f;
    trail->startWidth = 2.0f;
    trail->endWidth = 0.0f;
    EXPECT_FLOAT_EQ(trail->widthAt(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(trail->widthAt(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(trail->widthAt(9.0f), 0.0f);
}

// The drawn penalty stroke raises the lifetime of a trail already under way; points made before
// the change must live by the new lifetime.
TEST_F(TrailRendererTest, RaisingTheLifetimeKeepsExistingPoints) {
    for (int i = 0; i < 4; ++i) {
        moveTo(static_cast<float>(i));
        frames(1);
    }
    trail->time = 100.0f;
    frames(20);
    EXPECT_EQ(trail->pointCount(), 4u);
}

TEST_F(TrailRendererTest, NothingIsEmittedWhileNotEmittingOrInactive) {
    trail->emitting = false;
    for (int i = 0; i < 3; ++i) {
        moveTo(static_cast<float>(i));
        frames(1);
    }
    EXPECT_EQ(trail->pointCount(), 0u);

    trail->emitting = true;
    frames(1);
    ASSERT_EQ(trail->pointCount(), 1u);
    node->setActive(false);
    for (int i = 3; i < 6; ++i) {
        moveTo(static_cast<float>(i));
        frames(1);
    }
    EXPECT_EQ(trail->pointCount(), 1u);

    // Switched on again somewhere else, the trail starts afresh rather than streaking across.
    node->setActive(true);
    frames(1);
    ASSERT_EQ(trail->pointCount(), 1u);
    EXPECT_FLOAT_EQ(trail->points()[0].position.z, 5.0f);

    trail->clear();
    EXPECT_EQ(trail->pointCount(), 0u);
}

// The points are only ever drawn: in a scene nothing draws, a moving trail keeps none.
TEST(TrailRendererUndrawn, KeepsNoPoints) {
    ls::HostConfig config;
    config.drawn = false;
    ls::Host host(config);
    ls::Node* node = host.scene().createNode("Trail");
    auto* trail = node->add<TrailRenderer>();
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 5; ++i) {
        node->setPosition({0, 0, static_cast<float>(i)});
        trail->emitNow();
        host.frame(0.1);
    }
    EXPECT_EQ(trail->pointCount(), 0u);
}

}  // namespace
