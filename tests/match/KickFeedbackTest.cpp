#include "match/CameraController.h"
#include "match/CameraFraming.h"
#include "match/RunFixture.h"
#include "platform/render/ParticleSystem.h"

namespace match_tests {
namespace {

class KickFeedback : public RunFixture {
protected:
    ls::Node& camera() { return *g.scene().find("Camera"); }
    game::CameraController& rig() { return *game::CameraController::instance; }
    ls::ParticleSystem& particlesOf(const std::string& path) {
        return *g.find(path)->get<ls::ParticleSystem>();
    }
    // The kick sets the ball moving only after a delay; a speed above 2 tells the launch from a
    // ball lying still.
    bool launched() { return glm::length(body().velocity()) > 2.0f; }
};

TEST_F(KickFeedback, TheLaunchShakesOnlyTheCameraAndTheShakeDiesOut) {
    const ls::Vec3 base = camera().localPosition();
    const float amplitude = camera().get<game::CameraFraming>()->shakeAmplitude;
    aim(20);
    player().Kick();
    ASSERT_TRUE(g.until([&] { return launched(); }, 3));
    float largest = 0;
    for (int i = 0; i < 20; ++i) {
        // One physics step per frame: the rig moves by its follow law alone.
        const ls::Vec3 ball0 = ball().position();
        const ls::Vec3 rig0 = rig().node()->position();
        // Speed and both positions are read before the step, as the follow law uses them: with a
        // gap of 10 and a speed of 5 the rig moves 10 * 0.02 * 5 = 1 unit.
        const float speed0 = rig().speed;
        g.frames(1);
        const ls::Vec3 expected = rig0 + (ball0 - rig0) * 0.02f * speed0;
        EXPECT_NEAR(glm::length(rig().node()->position() - expected), 0.0f, 1e-4f) << i;
        // In the camera's own plane, at most the amplitude on either axis.
        const ls::Vec3 offset = glm::inverse(camera().localRotation()) * (camera().localPosition() - base);
        EXPECT_LE(std::fabs(offset.x), amplitude + 1e-5f);
        EXPECT_LE(std::fabs(offset.y), amplitude + 1e-5f);
        EXPECT_NEAR(offset.z, 0.0f, 1e-5f);
        largest = std::max(largest, glm::length(offset));
    }
    // The upper bounds above would also hold with no shake at all, so a minimum is asked for too.
    EXPECT_GT(largest, amplitude * 0.2f);
    g.seconds(0.5);
    // Compared exactly: the shake has to put the camera back, not merely become small.
    EXPECT_EQ(camera().localPosition(), base);
}

TEST_F(KickFeedback, EveryKickBurstsAtTheFootAndTheFlameGoesOutAtRest) {
    struct Case {
        const char* what;
        float yaw;
        bool fire;
    };
    for (const Case c : {Case{"unrated", 50, false}, Case{"Superb", 0, true}}) {
        SCOPED_TRACE(c.what);
        load();
        const ls::Vec3 foot = ball().position();
        ls::ParticleSystem& burst = particlesOf("KickBurst");
        EXPECT_FALSE(burst.isAlive());
        aim(c.yaw);
        player().Kick();
        ASSERT_TRUE(g.until([&] { return launched(); }, 3));
        g.frames(1);
        EXPECT_GT(burst.particleCount(), 0);
        // Within the one physics step the ball has flown when a frame first sees it move.
        EXPECT_LT(glm::length(g.find("KickBurst")->position() - foot), 1.5f);

        ls::Node& fire = *player().fire;
        EXPECT_EQ(fire.activeSelf(), c.fire);
        if (!c.fire) continue;
        g.seconds(2);
        EXPECT_TRUE(particlesOf("Player/Fire").isEmitting()) << "still flying";
        ASSERT_TRUE(g.until([&] { return body().isKinematic(); }, 60));
        g.frames(1);
        EXPECT_FALSE(particlesOf("Player/Fire").isEmitting());
    }
}

// The camera turns after a ball that drifts to a pitch at the side; the penalty view then takes the
// camera from its authored pose, with none of that turn left over.
TEST_F(KickFeedback, ThePenaltyViewStartsFromTheAuthoredPose) {
    kickAndGoLive();
    player().TouchUp();
    ls::Node* pitch = findTagged("Pitches");
    ASSERT_NE(pitch, nullptr);
    const ls::Vec3 beside = pitch->position() + ls::Vec3(3, 0.36f, -6);
    place(ls::Vec3(beside.x, 6, beside.z - 20), ls::Vec3(0));
    g.frames(20);
    // The remainder folds the angle into -180 to 180, so a turn to 358.5 reads as -1.5 and counts
    // like one to 1.5.
    EXPECT_GT(std::fabs(std::remainder(camera().localEulerAngles().y, 360.0f)), 1.0f)
        << "turned after the ball";
    // Laid still beside the pitch, the ball brings on the penalty mode; until() gives it three
    // seconds.
    place(beside, ls::Vec3(0));
    ASSERT_TRUE(g.until([&] { return controller().gameMode == game::GameMode::Penaltykick; }, 3.0));
    advanceGame(1.6);
    const ls::Vec3 e = camera().localEulerAngles();
    EXPECT_NEAR(std::remainder(e.y, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(e.x, 6.0f, 1e-3f);
}

}  // namespace
}  // namespace match_tests
