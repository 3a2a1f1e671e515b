#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/PenaltyKeys.h"
#include "match/CameraController.h"
#include "match/Obstacle.h"
#include "match/RunFixture.h"
#include "menu/UISettlementWindow.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/core/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/PenaltyStage.h"
#include "progress/UIGameWindow.h"
#include "progress/WindowPattern.h"
#include "support/SdlEvents.h"

namespace match_tests {
namespace {

using testing_support::controllerButtonDown;
using testing_support::keyDown;
using testing_support::leftStickX;

using game::GameMode;
using game::Player;

// A live run whose ball is brought to rest on the scene's first pitch, so the real stop test
// turns it into a penalty kick.
class Penalty : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        bringToRestOnPitch();
    }

    // Kicks, lifts the finger that kicked, and brings the ball to rest on the scene's first pitch.
    void bringToRestOnPitch() {
        kickAndGoLive();
        player().TouchUp();
        pitch = findTagged("Pitches");
        ASSERT_NE(pitch, nullptr);
        place(pitch->position() + ls::Vec3(3, 0.36f, -6), ls::Vec3(0));
        ASSERT_TRUE(g.until([&] { return controller().gameMode == GameMode::Penaltykick; }, 3.0));
        setUpAt = time().time();
        goal = pitch->child(0);
    }

    // Plays until the drawing is allowed.
    void waitForReStart() {
        advanceGame(setUpAt + 4.0 - time().time() + 0.01);
        ASSERT_TRUE(player().gameOver);
    }

    // Presses at the first point, drags through the others a frame apart and lifts the finger at
    // the last; then the play area reports the lift.
    void stroke(const std::vector<ls::Vec2>& points) {
        g.input().press(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            g.input().nextFrame();
            g.input().moveTo(points[i]);
        }
        g.input().nextFrame();
        g.input().releaseAt(points.back());
        while (!g.input().idle()) g.frames(1);
        g.frames(1);
        player().TouchUp();
    }

    // A stroke from `from` to `to` whose x moves out to `bowX` on the way (a parabola in x).
    static std::vector<ls::Vec2> bowed(ls::Vec2 from, ls::Vec2 to, float bowX) {
        std::vector<ls::Vec2> out;
        const int n = 20;
        // The x of the parabola through from.x, bowX at the middle and to.x.
        const float mid = 2 * bowX - 0.5f * (from.x + to.x);
        for (int i = 0; i <= n; ++i) {
            const float s = static_cast<float>(i) / n;
            const float x = (1 - s) * (1 - s) * from.x + 2 * s * (1 - s) * mid + s * s * to.x;
            out.push_back({x, from.y + (to.y - from.y) * s});
        }
        return out;
    }

    // Plays the 0.9 s from the release to the shot.
    void untilShot() {
        advanceGame(0.9);
        ASSERT_TRUE(g.until([&] { return static_cast<bool>(player().ieShoot); }, 0.1));
    }

    // The curl the shot took, read back from its first control point.
    float curl() {
        const ls::Vec3 start = flightStart;
        const ls::Vec3 n = glm::normalize(player().endPos - start);
        const float m = glm::length(player().endPos - start);
        const ls::Vec3 off = player().pos1 - start - n * (m / 3) - ls::Vec3(0, 2, 0);
        return glm::dot(off, rig().right()) / 5.0f;
    }

    ls::Node& rig() { return *game::CameraController::instance->node(); }
    ls::Node& keeper() { return *player().my_Obstacle->node(); }
    std::string dive() { return keeper().get<ls::Animator>()->currentClip(); }

    // A screen pixel over a world point.
    ls::Vec2 pixelOf(const ls::Vec3& world) {
        ls::Camera* camera = g.scene().find("Camera")->get<ls::Camera>();
        const ls::Vec3 p = camera->worldToScreenPoint(world, g.host().screen());
        return {p.x, p.y};
    }
    // A point of the goal mouth on the goal line: `across` to the rig's right of the centre.
    ls::Vec3 mouth(float across, float height) {
        return goal->position() + rig().right() * across + ls::Vec3(0, height, 0);
    }

    // Draws a straight stroke from the bottom centre to the pixel over `target`, and plays to the shot.
    void shootAt(const ls::Vec3& target) {
        waitForReStart();
        const ls::Vec2 end = pixelOf(target);
        stroke({{360, 200}, {360 + (end.x - 360) * 0.5f, (200 + end.y) * 0.5f}, end});
        flightStart = ball().position();
        untilShot();
    }

    bool settlementShown() { return progress().uiSettlementWindow()->node()->activeSelf(); }

    ls::Node* pitch = nullptr;
    ls::Node* goal = nullptr;
    double setUpAt = 0;
    ls::Vec3 flightStart{0};
};

TEST_F(Penalty, ABallAtRestOnAPitchIsSetUpForTheKickAndTheDrawingWaitsFourSeconds) {
    EXPECT_FALSE(ball().find("Trail")->activeSelf());
    const ls::Vec3 g0 = goal->position();
    const ls::Vec3 spot = g0 + goal->forward() * 25.0f;
    // Put there in the step of the set-up; the step's integration has moved it a hair since.
    EXPECT_NEAR(ball().position().x, spot.x, 0.01f);
    EXPECT_NEAR(ball().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(ball().position().z, spot.z, 0.01f);
    EXPECT_FALSE(body().isKinematic());

    EXPECT_NEAR(rig().position().x, spot.x, 1e-3f);
    EXPECT_NEAR(rig().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(rig().position().z, spot.z, 1e-3f);
    EXPECT_GT(glm::dot(rig().forward(), glm::normalize(g0 - rig().position())), 0.9999f);
    // The rig no longer follows the ball.
    const ls::Vec3 rigAt = rig().position();
    place(ball().position() + ls::Vec3(5, 3, 0), ls::Vec3(0));
    g.frames(5);
    EXPECT_NEAR(glm::distance(rig().position(), rigAt), 0.0f, 1e-4f);
    place(ls::Vec3(spot.x, 0.36f, spot.z), ls::Vec3(0));

    ASSERT_TRUE(player().my_Obstacle);
    const ls::Vec3 k = keeper().position();
    const ls::Vec3 q = g0 + goal->forward() * 2.0f;
    EXPECT_NEAR(k.x, q.x, 1e-3f);
    EXPECT_NEAR(k.y, 0.25f, 1e-3f);
    EXPECT_NEAR(k.z, q.z, 1e-3f);
    EXPECT_GT(glm::dot(keeper().forward(), glm::normalize(ball().position() - k)), 0.999f);
    EXPECT_TRUE(keeper().find("Keeper")->compareTag("Obstacle"));

    ls::Node& kicker = *player().player_Animator->node();
    const ls::Vec3 expectKicker =
        ls::Vec3(spot.x, 0, spot.z) - rig().right() * 1.65f + ls::Vec3(0, 0.2f, 0) - rig().forward() * 2.4f;
    EXPECT_NEAR(glm::distance(kicker.position(), expectKicker), 0.0f, 1e-3f);
    const float turned = std::remainder(kicker.eulerAngles().y - rig().eulerAngles().y, 360.0f);
    EXPECT_NEAR(turned, 30.0f, 1e-2f);

    const ls::Node* area = rig().find("ShootCollider");
    EXPECT_NEAR(glm::distance(area->position(), g0 + goal->forward() * 3.0f), 0.0f, 1e-3f);
    EXPECT_FALSE(progress().uiGameWindow()->imgDir()->activeSelf());

    // Until four seconds after the set-up a drag draws nothing, and a lift takes no shot.
    advanceGame(setUpAt + 3.9 - time().time());
    EXPECT_FALSE(player().gameOver);
    g.input().press({360, 200});
    g.input().nextFrame();
    g.input().moveTo({360, 300});
    g.frames(2);
    EXPECT_FALSE(player().uiTrail);
    g.input().releaseAt({360, 300});
    g.frames(1);
    player().TouchUp();
    advanceGame(0.2);
    EXPECT_TRUE(player().gameOver);
    EXPECT_TRUE(ball().find("Trail")->activeSelf());
    g.input().press({360, 200});
    g.input().nextFrame();
    g.input().moveTo({380, 400});
    g.frames(2);
    ASSERT_TRUE(player().uiTrail);
    // The stroke's copy of the trail hangs under the UI camera, under the finger.
    EXPECT_EQ(player().uiTrail->parent(), g.scene().find("UICamera"));
    EXPECT_EQ(player().uiTrail->localPosition(), ls::Vec3(380 - 360, 400 - 640, 100));
    // The drawn line starts where the finger went down, not where it was a frame later.
    const auto* line = player().uiTrail->get<ls::TrailRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->pointCount(), 1u);
    const ls::Vec3 startAt = g.scene().find("UICamera")->position() + ls::Vec3(0, 200 - 640, 100);
    EXPECT_NEAR(glm::distance(line->points().front().position, startAt), 0.0f, 1e-3f);
}

// Every case is a fresh scene brought to the penalty kick.
TEST_F(Penalty, TheStrokeDecidesTheCurlAndTheKeepersDive) {
    struct Case {
        const char* what;
        std::vector<ls::Vec2> points;
        float lr;
        const char* dive;  // for a target at about 1.2
    };
    const ls::Vec2 start(360, 200);
    const Case cases[] = {
        {"centred straight vertical", {start, {360, 400}, {360, 600}}, 0.0f, "Middle"},
        {"centred straight slanted", {start, {460, 400}, {560, 600}}, 0.0f, "Middle"},
        {"bowed right, ending left", bowed(start, {300, 600}, 360 + 420), 420.0f / 360, "RightUp"},
        {"bowed right, ending further right", bowed(start, {510, 600}, 360 + 600), 450.0f / 360, "RightUp"},
        {"bowed right a little, ending further right", bowed(start, {510, 600}, 360 + 400), 250.0f / 360,
         "Middle"},
        {"bowed left, ending right", bowed(start, {420, 600}, 360 - 400), -400.0f / 360, "LeftUp"},
        {"off-centre straight vertical", {{180, 200}, {180, 400}, {180, 600}}, -1.0f, "LeftUp"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            load();
            bringToRestOnPitch();
        }
        first = false;
        waitForReStart();
        flightStart = ball().position();
        stroke(c.points);
        untilShot();
        // The sampled stroke passes its bow between two samples: allow a few pixels.
        EXPECT_NEAR(curl(), c.lr, 6.0f / 360);
        EXPECT_LT(player().endPos.y, 1.6f);
        EXPECT_EQ(dive(), c.dive);
    }
}

// Each dive carries the keeper's body (its "Obstacle" collider) to its part of the goal by the
// time the ball arrives, seen from the ball: left and right as the kicker sees them, the "Up"
// dives low for the shots under 1.6 and the "Down" dives high.
TEST_F(Penalty, TheFiveDivesCoverTheGoalsCornersAndCentre) {
    struct Case {
        const char* dive;
        int side;  // -1 the kicker's left, 1 the right, 0 the middle
        bool high;
    };
    const Case cases[] = {{"LeftUp", -1, false},
                          {"LeftDown", -1, true},
                          {"RightUp", 1, false},
                          {"RightDown", 1, true},
                          {"Middle", 0, true}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dive);
        if (!first) {
            load();
            bringToRestOnPitch();
        }
        first = false;
        keeper().get<ls::Animator>()->setTrigger(c.dive);
        advanceGame(0.9);
        ls::Node* body = keeper().find("Keeper");
        ASSERT_NE(body, nullptr);
        const ls::Vec3 offset = body->position() - goal->position();
        const float across = glm::dot(offset, rig().right());
        if (c.side == 0) {
            EXPECT_LT(std::fabs(across), 0.3f);
        } else {
            EXPECT_GT(across * static_cast<float>(c.side), 1.5f);
        }
        if (c.high) {
            EXPECT_GT(body->position().y, 1.0f);
        } else {
            EXPECT_LT(body->position().y, 0.8f);
        }
    }
}

// Every pitch of every tile kind: the goal marker first, facing out onto the pitch, and a goal
// whose "Goal" collider stands between its posts behind the line.
TEST_F(Penalty, EveryPitchHasItsGoalMarkerFirstAndAGoalBehindIt) {
    for (int kind = 0; kind < 4; ++kind) {
        int pitches = 0;
        ls::Node* tile = g.scene().instantiate(
            *ls::Assets::of(g.host()).resources().loadTemplate("TheGround/" + std::to_string(kind)),
            ls::Vec3(0, 0, 5000.0f + 1000.0f * kind), ls::Quat(1, 0, 0, 0));
        std::vector<ls::Node*> found;
        collectTagged(tile, "Pitches", found);
        for (ls::Node* p : found) {
            SCOPED_TRACE(testing::Message() << "tile " << kind << " pitch " << p->name());
            ++pitches;
            ls::Node* marker = p->child(0);
            ASSERT_NE(marker, nullptr);
            EXPECT_LT(glm::dot(marker->forward(), marker->position() - p->position()), 0)
                << "faces the pitch";
            ls::Node* net = findTaggedIn(p, "Goal");
            ASSERT_NE(net, nullptr);
            ASSERT_NE(net->get<ls::BoxCollider>(), nullptr);
            const ls::Vec3 d = net->position() - marker->position();
            EXPECT_LT(std::fabs(glm::dot(d, marker->right())), 0.5f);
            EXPECT_NE(net->find("PostL"), nullptr);
            EXPECT_NE(net->find("Bar"), nullptr);
            EXPECT_NE(net->find("NetBack"), nullptr);
        }
        // One just past a side line for the kicks that drift, more further out for the strong ones.
        EXPECT_GE(pitches, 3) << "tile " << kind;
    }
}

TEST_F(Penalty, HeightsSplitTheSideDivesAt1Point6AndTargetsAreRaisedTo0Point5) {
    struct Case {
        float lr, hight;
        const char* dive;
    };
    for (const Case c :
         {Case{1, 1.59f, "LeftUp"}, Case{1, 1.6f, "LeftDown"}, Case{-1, 0.5f, "RightUp"},
          Case{-1.5f, 1.6f, "RightDown"}, Case{0.99f, 2.0f, "Middle"}, Case{-0.99f, 0.5f, "Middle"}}) {
        SCOPED_TRACE(testing::Message() << "lr " << c.lr << ", height " << c.hight);
        player().my_Obstacle->Swoop(c.lr, c.hight);
        EXPECT_EQ(dive(), c.dive);
    }
    // A release low on the screen aims below the ground; the target is raised.
    waitForReStart();
    stroke({{360, 300}, {360, 60}, {360, 20}});
    untilShot();
    EXPECT_FLOAT_EQ(player().endPos.y, 0.5f);
}

TEST(PenaltyCurve, GetBezierPoint3DIsTheCubicBezierAndRunsOnPastItsEnd) {
    const ls::Vec3 p0(0, 0.35f, 0), p1(2, 3, 7), p2(-4, 2.5f, 14), p3(1, 1.2f, 21);
    for (float t : {0.0f, 0.25f, 0.5f, 0.98f, 1.0f, 1.3f}) {
        const float s = 1 - t;
        const ls::Vec3 bernstein = s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
        const ls::Vec3 got = Player::GetBezierPoint3D(p0, p1, p2, p3, t);
        EXPECT_NEAR(glm::distance(got, bernstein), 0.0f, 1e-4f) << "t " << t;
    }
    EXPECT_NEAR(glm::distance(Player::GetBezierPoint3D(p0, p1, p2, p3, 1.0f), p3), 0.0f, 1e-5f);
}

TEST_F(Penalty, TheFlightTakesOneSecondAtAnyFrameRateAndLeavesWithTheCurvesEndSpeed) {
    for (double frameTime : {1.0 / 60, 1.0 / 30}) {
        SCOPED_TRACE(testing::Message() << frameTime << " s per frame");
        if (frameTime != 1.0 / 60) {
            load();
            bringToRestOnPitch();
        }
        g.setFrameTime(frameTime);
        // Low into the corner the keeper's stay in the middle leaves open.
        shootAt(mouth(-2.8f, 0.8f));
        const double shotAt = time().time() - frameTime;  // the shot's first step ran in the last frame
        const Player& p = player();
        ASSERT_TRUE(p.ieShoot);
        double flewFor = 0;
        while (player().ieShoot) {
            g.frames(1);
            flewFor = time().time() - shotAt;
            ASSERT_LT(flewFor, 1.2);
        }
        EXPECT_GE(flewFor, 1.0 - 1e-6);
        EXPECT_LT(flewFor, 1.0 + frameTime + 1e-6);
        // On the curve up to the last frame, which may be evaluated a little past its end.
        const ls::Vec3 b0 = Player::GetBezierPoint3D(flightStart, p.pos1, p.pos2, p.endPos, 0.98f);
        const ls::Vec3 b1 = Player::GetBezierPoint3D(flightStart, p.pos1, p.pos2, p.endPos, 1.0f);
        EXPECT_NEAR(glm::distance(ball().position(), p.endPos), 0.0f,
                    glm::length(b1 - b0) * 50 * frameTime + 1e-3f);
        const ls::Vec3 v = body().velocity();
        EXPECT_NEAR(v.x, (b1 - b0).x * 50, 1e-3f);
        EXPECT_NEAR(v.y, (b1 - b0).y, 1e-3f);
        EXPECT_NEAR(v.z, (b1 - b0).z * 50, 1e-3f);
        EXPECT_FALSE(rig().find("ShootCollider")->activeSelf());
        // The run ends 1.5 s after the flight: the end-of-run sequence starts then.
        advanceGame(1.45);
        EXPECT_FALSE(controller().ieGameOver);
        advanceGame(0.1);
        EXPECT_TRUE(controller().ieGameOver);
    }
}

TEST_F(Penalty, AContactDuringTheFlightStopsItAndTheRunEndsThreeSecondsLater) {
    waitForReStart();
    // A wall across the path, halfway to the goal.
    ls::Node* wall = g.scene().createNode("Wall");
    wall->setPosition(ball().position() + rig().forward() * 10.0f);
    wall->setRotation(rig().rotation());
    auto box = std::make_unique<ls::BoxCollider>();
    box->size = ls::Vec3(40, 20, 0.5f);
    wall->addComponent(std::move(box));
    const ls::Vec2 end = pixelOf(mouth(0, 1.2f));
    flightStart = ball().position();
    stroke({{360, 200}, end});
    untilShot();
    ASSERT_TRUE(g.until([&] { return !player().ieShoot; }, 1.0));
    const double contactAt = time().time();
    EXPECT_LT(glm::distance(ball().position(), flightStart), 11.0f);
    advanceGame(2.9);
    EXPECT_FALSE(controller().ieGameOver);
    advanceGame(0.15);
    EXPECT_TRUE(controller().ieGameOver);
    EXPECT_NEAR(time().time() - contactAt, 3.0, 0.1);
}

TEST_F(Penalty, AReleaseOverNoShotAreaEndsTheRunThreeSecondsLater) {
    waitForReStart();
    rig().find("ShootCollider")->setActive(false);
    stroke({{360, 200}, {360, 700}});
    // The shot comes 0.9 s after the lift, and the end 3 s after the shot.
    advanceGame(0.95);
    EXPECT_FALSE(player().ieShoot);
    advanceGame(2.8);
    EXPECT_FALSE(controller().ieGameOver);
    advanceGame(0.2);
    EXPECT_TRUE(controller().ieGameOver);
    advanceGame(2.05);
    EXPECT_TRUE(settlementShown());
}

TEST_F(Penalty, ASecondShootAndAReleaseBeforeAnyTrailAreIgnored) {
    // A lift with no stroke drawn: drawing stays allowed, no shot comes.
    waitForReStart();
    player().TouchUp();
    EXPECT_TRUE(player().gameOver);
    advanceGame(1.0);
    EXPECT_FALSE(player().ieShoot);

    const ls::Vec2 end = pixelOf(mouth(-2.8f, 0.8f));
    stroke({{360, 200}, end});
    EXPECT_FALSE(player().gameOver) << "the lift ended the drawing";
    untilShot();
    const ls::SequenceHandle flight = player().ieShoot;
    const ls::Vec3 target = player().endPos;
    g.frames(10);
    g.input().press({100, 100});
    g.frames(1);
    player().Shoot();
    EXPECT_EQ(player().ieShoot, flight);
    EXPECT_EQ(player().endPos, target);
    EXPECT_FALSE(player().uiTrail) << "a touch after the lift draws nothing";
}

// Shoots, plays the run to the settlement and claims; returns the gold the claim paid.
class PenaltyPay : public Penalty {
protected:
    int shootAndClaim(const ls::Vec3& target) {
        shootAt(target);
        EXPECT_TRUE(g.until([&] { return settlementShown(); }, 10.0));
        g.frames(100);  // the claim button shows 1.5 s after the window
        expectedFeet = progress().dirM();
        const int before = progress().gold();
        progress().uiSettlementWindow()->ReStartGame();
        return progress().gold() - before;
    }
    float expectedFeet = 0;
};

TEST_F(PenaltyPay, AGoalTriplesTheRunsGoldAndAMissPaysItOnce) {
    const int paid = shootAndClaim(mouth(-2.8f, 0.8f));
    EXPECT_EQ(player().goldTimes, 3);
    EXPECT_EQ(paid, static_cast<int>(expectedFeet * 0.75f * 3.0f));
    EXPECT_EQ(played("goal"), 1);

    load();
    bringToRestOnPitch();
    const int missed = shootAndClaim(mouth(-7.0f, 1.0f));
    EXPECT_EQ(player().goldTimes, 1);
    EXPECT_EQ(missed, static_cast<int>(expectedFeet * 0.75f));
    EXPECT_EQ(played("goal"), 0);

    // Straight at the keeper, who stays in the middle: saved.
    load();
    bringToRestOnPitch();
    const int saved = shootAndClaim(mouth(0.0f, 1.2f));
    EXPECT_EQ(player().goldTimes, 1);
    EXPECT_EQ(saved, static_cast<int>(expectedFeet * 0.75f));
}

// What the HUD stages through the kick: the ribbon, the ghost stroke and the count in the four
// seconds of the set-up, the call to draw once drawing is allowed, the ghost put away while the
// finger draws, and the verdict of each kind of shot. The distance on show never drops below the
// farthest the run went.
TEST_F(PenaltyPay, TheHudStagesTheKickAndItsVerdict) {
    struct Case {
        const char* what;
        float across, height;
        const char* verdict;
    };
    const Case cases[] = {{"in the corner", -2.8f, 0.8f, "ImgGoal"},
                          {"wide", -7.0f, 1.0f, "ImgMissed"},
                          {"at the keeper", 0.0f, 1.2f, "ImgSaved"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            load();
            bringToRestOnPitch();
        }
        const bool first = &c == cases;
        ls::Node& hud = *progress().uiGameWindow()->node();
        auto shown = [&](const char* path) {
            return hud.find(std::string("Penalty/") + path)->activeInHierarchy();
        };
        auto words = [&](const char* path) { return hud.find(path)->get<ls::Text>()->text(); };
        auto* stage = hud.find("Penalty")->get<game::PenaltyStage>();
        ASSERT_NE(stage, nullptr);
        g.frames(1);
        EXPECT_EQ(stage->phase(), game::PenaltyStage::Phase::SetUp);
        EXPECT_TRUE(shown("ImgTitle"));
        EXPECT_TRUE(shown("ImgGuide"));
        EXPECT_FALSE(shown("TxtCount")) << "the count begins three seconds before the drawing";
        EXPECT_FALSE(hud.find("ImgUp/Txt")->activeSelf());
        EXPECT_TRUE(hud.find("ImgUp/TxtKept")->activeSelf());
        EXPECT_GE(stage->keptFeet(), progress().dirM());
        EXPECT_EQ(words("ImgUp/TxtKept"), game::window::feet(stage->keptFeet()));
        if (first) {
            for (const char* count : {"3", "2", "1"}) {
                advanceGame(1.0);
                EXPECT_TRUE(shown("TxtCount"));
                EXPECT_EQ(words("Penalty/TxtCount"), count);
            }
            waitForReStart();
            g.frames(1);
            EXPECT_EQ(stage->phase(), game::PenaltyStage::Phase::Draw);
            EXPECT_EQ(words("Penalty/TxtHint"), "DRAW TO SHOOT!");
            EXPECT_FALSE(shown("TxtCount"));
            g.input().press({360, 200});
            g.input().nextFrame();
            g.input().moveTo({360, 260});
            g.frames(2);
            EXPECT_FALSE(shown("ImgGuide")) << "the finger's own line is drawn";
            g.input().releaseAt({360, 260});
            g.frames(1);
            player().TouchUp();
            load();
            bringToRestOnPitch();
        }
        shootAndClaim(mouth(c.across, c.height));
        ls::Node& after = *progress().uiGameWindow()->node();
        for (const char* v : {"ImgGoal", "ImgSaved", "ImgMissed"})
            EXPECT_EQ(after.find(std::string("Penalty/") + v)->activeSelf(), std::string(v) == c.verdict)
                << v;
        EXPECT_FALSE(after.find("Penalty/ImgTitle")->activeSelf());
    }
}

// The penalty by keys and controller: Left and Right (the d-pad, the stick) choose a side and a
// curl, the HUD's ghost stroke shows the aim, and Space (the south button) draws the stroke a
// finger would draw for it. Each aim ends as the matching mouse stroke does: the same curl,
// target, keeper's dive, verdict and gold.
TEST_F(PenaltyPay, KeysAimAndShootAsTheMatchingMouseStroke) {
    struct Outcome {
        float curl;
        ls::Vec3 target;
        std::string dive, verdict;
        int goldTimes;
    };
    auto stage = [&] {
        return progress().uiGameWindow()->node()->find("Penalty")->get<game::PenaltyStage>();
    };
    // From the release: the shot, its flight and the verdict.
    auto outcome = [&] {
        g.frames(1);
        player().TouchUp();
        untilShot();
        Outcome o{curl(), player().endPos, dive(), "", 0};
        EXPECT_TRUE(g.until([&] { return stage()->phase() == game::PenaltyStage::Phase::Over; }, 8.0));
        for (const char* v : {"ImgGoal", "ImgSaved", "ImgMissed"})
            if (stage()->node()->find(v)->activeSelf()) o.verdict = v;
        o.goldTimes = player().goldTimes;
        return o;
    };
    struct Case {
        const char* what;
        std::vector<SDL_Event> aim;
        SDL_Event shoot;
        int expectedAim;
    };
    const Case cases[] = {
        {"the middle", {}, keyDown(SDLK_SPACE), 0},
        {"left", {keyDown(SDLK_LEFT)}, keyDown(SDLK_UP), -1},
        {"left, curled", {keyDown(SDLK_a), keyDown(SDLK_a), keyDown(SDLK_a)}, keyDown(SDLK_RETURN), -2},
        {"right by the stick, held",
         {leftStickX(30000), leftStickX(31000), leftStickX(0)},
         controllerButtonDown(SDL_CONTROLLER_BUTTON_A),
         1},
        {"right, curled, by the d-pad",
         {controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
          controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
          controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
          controllerButtonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         controllerButtonDown(SDL_CONTROLLER_BUTTON_A),
         2},
    };
    const float w = 720, h = 1280;
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            load();
            bringToRestOnPitch();
        }
        first = false;
        game::PenaltyKeys keys;
        g.frames(1);
        // Aimed during the set-up; a shot is not taken before the drawing is allowed.
        for (const SDL_Event& e : c.aim) EXPECT_TRUE(keys.handleEvent(e, g.host()));
        ASSERT_EQ(keys.aim(), c.expectedAim);
        EXPECT_TRUE(keys.handleEvent(c.shoot, g.host()));
        EXPECT_TRUE(keys.frameTouches().empty());
        const std::vector<ls::Vec2> drawn = game::PenaltyKeys::strokeFor(c.expectedAim, g.host());
        ASSERT_FALSE(drawn.empty());
        ls::Node* guide = stage()->node()->find("ImgGuide");
        if (c.expectedAim != 0) {
            // The ghost stroke runs from the stroke's start to its end.
            EXPECT_LT(glm::distance(ls::frameOf(*guide->find("Dot0")).bounds().center(), drawn.front()),
                      2.0f);
            EXPECT_LT(glm::distance(ls::frameOf(*guide->find("Dot9")).bounds().center(), drawn.back()), 2.0f);
        }
        waitForReStart();
        g.frames(1);
        if (c.expectedAim != 0) {
            EXPECT_EQ(stage()->node()->find("TxtHint")->get<ls::Text>()->text(),
                      "PRESS SPACE OR A TO SHOOT!");
        }
        ASSERT_TRUE(keys.handleEvent(c.shoot, g.host()));
        flightStart = ball().position();
        for (std::vector<game::PenaltyKeys::Touch> touches; !(touches = keys.frameTouches()).empty();) {
            for (const auto& t : touches) {
                if (t.kind == game::PenaltyKeys::Touch::Down) g.input().press(t.at);
                if (t.kind == game::PenaltyKeys::Touch::Move) g.input().moveTo(t.at);
                if (t.kind == game::PenaltyKeys::Touch::Up) g.input().releaseAt(t.at);
            }
            g.frames(1);
        }
        EXPECT_FALSE(keys.handleEvent(keyDown(SDLK_LEFT), g.host())) << "the keys steer again";
        const Outcome byKeys = outcome();

        // The mouse, by hand: from the bottom middle to the goal mouth, bowed out for a curl.
        load();
        bringToRestOnPitch();
        waitForReStart();
        const float side = static_cast<float>((c.expectedAim > 0) - (c.expectedAim < 0));
        const ls::Vec2 from(w / 2, h * 0.18f);
        const ls::Vec2 to = pixelOf(mouth(side * 2.3f, c.expectedAim == 0 ? 1.7f : 1.0f));
        const float bow = std::abs(c.expectedAim) == 2 ? side * 0.4f * w : 0.0f;
        flightStart = ball().position();
        stroke(bowed(from, to, std::clamp((from.x + to.x) / 2 + bow, 1.0f, w - 2)));
        player().TouchUp();
        const Outcome byMouse = outcome();

        EXPECT_NEAR(byKeys.curl, byMouse.curl, 6.0f / 360);
        EXPECT_LT(glm::distance(byKeys.target, byMouse.target), 0.05f);
        EXPECT_EQ(byKeys.dive, byMouse.dive);
        EXPECT_EQ(byKeys.verdict, byMouse.verdict);
        EXPECT_FALSE(byKeys.verdict.empty());
        EXPECT_EQ(byKeys.goldTimes, byMouse.goldTimes);
        if (std::abs(c.expectedAim) == 2) {
            EXPECT_GT(std::abs(byKeys.curl), 0.2f) << "curled";
        } else {
            EXPECT_NEAR(byKeys.curl, 0.0f, 6.0f / 360) << "straight";
        }
    }
}

}  // namespace
}  // namespace match_tests
