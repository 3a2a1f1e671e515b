#include "course/TheGround.h"
#include "match/RunFixture.h"

namespace course_tests {
namespace {

class Ground : public match_tests::RunFixture {
protected:
    game::TheGround& ground() { return *game::TheGround::instance; }

    // Tile kind from the template's root name ("TheGround3").
    static int kind(ls::Node* tile) { return tile->name().back() - '0'; }

    // Holds the ball at a depth; kinematic, so the flight rules and gravity leave it there.
    void holdBallAt(float z) {
        body().setKinematic(true);
        ball().setPosition(ls::Vec3(0, 0.3f, z));
        body().teleport(ls::Vec3(0, 0.3f, z), ls::Quat(1, 0, 0, 0));
    }
};

TEST_F(Ground, ThreeTilesOfKindThreeAfterStart) {
    ASSERT_EQ(ground().theGroundList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ls::Node* tile = ground().theGroundList[static_cast<size_t>(i)].get();
        EXPECT_EQ(tile->position(), ls::Vec3(0, 0, 300.0f * i));
        EXPECT_EQ(kind(tile), 3);
        EXPECT_EQ(tile->parent(), ground().node());
    }
}

TEST_F(Ground, ReplacementPastFiveHundredFollowsTheRotation) {
    holdBallAt(500);
    g.frames(2);
    EXPECT_EQ(ground().theGroundList.front()->position().z, 0.0f);

    const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const float oldest = ground().theGroundList.front()->position().z;
        holdBallAt(oldest + 500.01f);
        g.frames(1);
        ASSERT_EQ(ground().theGroundList.size(), 3u);
        ls::Node* newest = ground().theGroundList.back().get();
        EXPECT_EQ(kind(newest), expected[i]);
        EXPECT_FLOAT_EQ(newest->position().z, oldest + 900.0f);
        // The new tile's origin lies 400 ahead of the ball.
        EXPECT_NEAR(newest->position().z - ball().position().z, 400.0f, 0.02f);
    }
    g.frames(1);
    EXPECT_EQ(ground().node()->childCount(), 3);
}

TEST_F(Ground, OneReplacementPerFrame) {
    holdBallAt(5000);
    g.frames(1);
    EXPECT_EQ(ground().theGroundList.front()->position().z, 300.0f);
    g.frames(1);
    EXPECT_EQ(ground().theGroundList.front()->position().z, 600.0f);
}

}  // namespace
}  // namespace course_tests
