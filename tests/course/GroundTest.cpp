#include <algorithm>
#include <cmath>
#include <set>

#include "course/ResManager.h"
#include "course/TheGround.h"
#include "match/RunFixture.h"
#include "menu/UISettlementWindow.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneLoader.h"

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

// A start waits for the main scene's first frame: it reads only the tile kind it lays and the
// models of the ball and kicker in play, and the other tile kinds in the frames right after,
// before the ball could reach any of them.
TEST(StartReading, OnlyWhatTheFirstFrameShowsIsReadBeforeItEnds) {
    testing_support::HeadlessGame game;
    game.load("0");
    game.frames(1);
    const ls::Resources& resources = ls::Assets::of(game.host()).resources();
    auto read = [&](const std::string& path) {
        size_t n = 0;
        for (const std::string& file : resources.templateFiles())
            if (file.find(path) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(read("TheGround/3.json"), 1u);
    for (const char* kind : {"TheGround/0.json", "TheGround/1.json", "TheGround/2.json"})
        EXPECT_EQ(read(kind), 0u) << kind << " is read before the first frame ends";
    EXPECT_EQ(read("Mode/Ball/"), 1u);
    EXPECT_EQ(read("Mode/Role/"), 1u);
    game.frames(3);
    for (const char* kind : {"TheGround/0.json", "TheGround/1.json", "TheGround/2.json"})
        EXPECT_EQ(read(kind), 1u) << kind;
}

// The first load copies all three tiles of every kind, those of the kind laid at start before
// the first frame and the others in the frames right after; the runs after it lay only those,
// so however far the ball goes no tile is copied again and none is deleted.
TEST_F(Ground, EveryKindsTilesAreCopiedAtTheFirstLoadAndServeEveryRun) {
    g.frames(2);
    ls::Resources& resources = ls::Assets::of(g.host()).resources();
    const auto& kinds = game::ResManager::theGround(resources);
    auto waiting = [&] {
        size_t n = 0;
        for (const ls::Node* templ : kinds) n += resources.pooledCopies(*templ);
        return n;
    };
    EXPECT_EQ(resources.pooledCopies(*kinds[3]), 0u) << "kind 3's three are laid";
    EXPECT_EQ(waiting(), 9u);
    holdBallAt(500);
    g.frames(2);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        holdBallAt(ground().theGroundList.front()->position().z + 500.01f);
        g.frames(2);
        EXPECT_EQ(waiting(), 9u);
    }
    load();
    EXPECT_EQ(waiting(), 9u);
}

// The kind a tile at depth z has when the tiles are laid one by one from the start: three of
// kind 3, then three of each kind in turn.
int kindAt(float z) {
    const int slot = static_cast<int>(z / game::TheGround::kTileLength);
    return slot < 3 ? 3 : ((slot - 3) / 3) % 4;
}

// A ball that got far ahead in one frame (a strong kick flying high) finds the tiles it would
// have found had they been laid one per frame, and at once: the oldest within 500 behind it,
// each of the kind the rotation gives its place.
TEST_F(Ground, ABallFarAheadIsCaughtUpInOneFrameWithTheRotationKept) {
    for (const float z : {5500.0f, 5700.0f, 123456.0f}) {
        SCOPED_TRACE(z);
        load();
        holdBallAt(z);
        g.frames(1);
        ASSERT_EQ(ground().theGroundList.size(), 3u);
        const float oldest = ground().theGroundList.front()->position().z;
        EXPECT_LE(z - oldest, game::TheGround::kPassedLimit);
        EXPECT_GT(z - oldest, game::TheGround::kPassedLimit - game::TheGround::kTileLength);
        for (size_t i = 0; i < 3; ++i) {
            ls::Node* tile = ground().theGroundList[i].get();
            EXPECT_FLOAT_EQ(tile->position().z,
                            oldest + game::TheGround::kTileLength * static_cast<float>(i));
            EXPECT_EQ(kind(tile), kindAt(tile->position().z)) << "at " << tile->position().z;
        }
        g.frames(1);
        EXPECT_EQ(ground().node()->childCount(), 3);
    }
}

// A ball skimming the ground faster than the tiles are long finds ground under it and ahead of
// it at every frame, however many steps the next frame runs. One that has left every tile
// behind high over the course has none laid under it until it comes down within reach, and then
// three where it is, of the kinds the rotation gives their places.
TEST_F(Ground, AFastLowBallHasGroundAsFarAsItCanGoBeforeTheNextFrame) {
    const float horizon = 0.02f * static_cast<float>(g.host().config().maxStepsPerFrame);
    place(ls::Vec3(0, 0.3f, 400), ls::Vec3(0, 0, 20000));
    for (int frame = 0; frame < 20; ++frame) {
        g.frames(1);
        const ls::Vec3 at = ball().position();
        const ls::Node* newest = ground().theGroundList.back().get();
        ASSERT_GE(at.y, 0.0f) << "the ball fell through at frame " << frame;
        EXPECT_GE(newest->position().z + game::TheGround::kTileLength / 2,
                  at.z + body().velocity().z * horizon - 0.5f)
            << "frame " << frame;
        // Laid end to end, without a gap.
        for (size_t i = 1; i < ground().theGroundList.size(); ++i)
            EXPECT_FLOAT_EQ(
                ground().theGroundList[i]->position().z - ground().theGroundList[i - 1]->position().z,
                game::TheGround::kTileLength);
    }
    place(ls::Vec3(0, 500, ball().position().z + 100000), ls::Vec3(0, 0, 20000));
    g.frames(3);
    EXPECT_TRUE(ground().theGroundList.empty());
    place(ls::Vec3(0, 0.3f, ball().position().z), ls::Vec3(0, 0, 20));
    g.frames(1);
    const float z = ball().position().z;
    ASSERT_EQ(ground().theGroundList.size(), 3u);
    EXPECT_LE(z - ground().theGroundList.front()->position().z, game::TheGround::kPassedLimit);
    for (auto& tile : ground().theGroundList) EXPECT_EQ(kind(tile.get()), kindAt(tile->position().z));
}

// The strongest ball the saved tracks allow (both at their saturated 65,536), kicked as wide as
// the arrow sweeps: it flies high for minutes, lands far out beside the course and comes to rest
// on ground laid under it, and the run ends by the stop test, not by the fall-out fallback.
TEST_F(Ground, AKickAtSaturatedTracksComesToRestOnTheGround) {
    g.prefs().setInt("PowerLv", 65536);
    g.prefs().setInt("BounceLv", 65536);
    load();
    ASSERT_EQ(menu().powerLv(), 65536);
    kickAndGoLive(60.0f);
    float lowest = 1e9f, fastest = 0;
    const bool ended = g.until(
        [&] {
            lowest = std::min(lowest, ball().position().y);
            fastest = std::max(fastest, body().velocity().z);
            return controller().ieGameOver;
        },
        600);
    ASSERT_TRUE(ended) << "still going at " << ball().position().z;
    EXPECT_GT(fastest, 100000.0f) << "not a saturated kick";
    // It may sink into the slab for a step as it lands from its fall, not out of the world.
    EXPECT_GT(lowest, game::Player::kWorldFloor) << "the fall-out fallback held the ball";
    const ls::Vec3 rest = ball().position();
    EXPECT_GT(std::fabs(rest.x), 100000.0f) << "a kick this wide lands far out";
    EXPECT_NEAR(rest.y, 0.3f, 0.05f) << "at rest on the ground";
    bool onATile = false;
    for (auto& tile : ground().theGroundList)
        onATile |= std::fabs(tile->position().z - rest.z) <= game::TheGround::kTileLength / 2;
    EXPECT_TRUE(onATile) << "at rest at " << rest.z;
    g.seconds(3.1);
    EXPECT_TRUE(progress().uiSettlementWindow()->node()->activeSelf());
}

// A reload takes the last scene's tiles back from the pool instead of copying the template again,
// and they come back as fresh copies would: the tiles of a game that has only just started,
// field for field and transform for transform, though the run moved parts of them.
TEST_F(Ground, AReloadReusesTheLastScenesTilesAsFreshCopies) {
    std::set<const ls::Node*> before;
    for (auto& t : ground().theGroundList) before.insert(t.get());
    ls::Node* first = ground().theGroundList.front().get();
    const ls::Ref<ls::Node> oldFirst(first);
    first->child(0)->setLocalPosition(first->child(0)->localPosition() + ls::Vec3(0, 5, 0));
    first->child(1)->setActive(!first->child(1)->activeSelf());
    holdBallAt(250);
    g.frames(30);

    load();
    EXPECT_FALSE(oldFirst);
    std::set<const ls::Node*> after;
    std::vector<ls::Node*> tiles;
    for (auto& t : ground().theGroundList) {
        after.insert(t.get());
        tiles.push_back(t.get());
    }
    EXPECT_EQ(after, before) << "the same three tiles serve again";
    ASSERT_EQ(tiles.size(), 3u);

    testing_support::HeadlessGame fresh;
    fresh.load("0");
    fresh.frames(2);
    ASSERT_TRUE(game::TheGround::instance);
    const auto& freshTiles = game::TheGround::instance->theGroundList;
    ASSERT_EQ(freshTiles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ls::nodeToJson(*freshTiles[i], *freshTiles[i]).dump(),
                  ls::nodeToJson(*tiles[i], *tiles[i]).dump());
    }
}

}  // namespace
}  // namespace course_tests
