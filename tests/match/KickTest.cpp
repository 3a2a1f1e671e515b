/*
 * Checks a kick from the arrow's yaw to the launch: the rating, the slow motion, the momentum, the
 * timing, the tip and the saved settings. The rating's edges are tested on the bare function, the
 * rest on a loaded scene, where a test aims, calls Kick() and steps frames. Kick() shows the
 * rating at once, but the launch follows at 0.9 s and the run goes live at 1.9 s, so later effects
 * need time to pass. The launch is recognised by the "kick" sound.
 */
#include <cmath>
#include <vector>

#include "match/RunFixture.h"
#include "platform/device/Device.h"

namespace match_tests {
namespace {

class Kick : public RunFixture {
protected:
    // The rating image the HUD shows, or "" when the banner stays hidden.
    std::string banner() {
        ls::Node* b = g.find("UIRoot/ImgGameWindow/ImgUp/ImgExcitation");
        if (!b || !b->activeSelf()) return "";
        // Names of all active images are joined, so two shown at once give a string that matches
        // no single rating and the comparison fails.
        std::string shown;
        for (auto& c : b->children())
            if (c->activeSelf()) shown += c->name();
        return shown;
    }
};

// The boundaries are inclusive and tried from Superb down. A rotation cannot be made to read
// back as exactly 5 or 355 degrees, so the exact edges are checked on the rating itself and the
// kick on the scene just inside and outside them.
TEST(KickRating, BoundariesTakeTheBetterRating) {
    struct Case {
        float yaw;
        const char* image;
    };
    const Case cases[] = {
        {0, "ImgSvperb"},
        {5, "ImgSvperb"},
        {355, "ImgSvperb"},
        {std::nextafter(5.0f, 6.0f), "ImgPerfect"},
        {std::nextafter(355.0f, 0.0f), "ImgPerfect"},
        {16, "ImgPerfect"},
        {344, "ImgPerfect"},
        {std::nextafter(16.0f, 17.0f), "ImgImpressive"},
        {std::nextafter(344.0f, 0.0f), "ImgImpressive"},
        {38, "ImgImpressive"},
        {322, "ImgImpressive"},
        {std::nextafter(38.0f, 39.0f), ""},
        {std::nextafter(322.0f, 0.0f), ""},
        {39, ""},
        {321, ""},
        {180, ""},
    };
    // EXPECT_STREQ tells null from "", so an unrated yaw has to return an empty string.
    for (const Case& c : cases) EXPECT_STREQ(game::Player::ExcitationFor(c.yaw), c.image) << c.yaw;
}

TEST_F(Kick, ShowsTheRatingOfTheArrowAndSlowsOnlyASuperbKick) {
    struct Case {
        float yaw;
        const char* image;
    };
    // Yaws near 360 mirror those near 0: 343.99 is 16.01 degrees to the other side, just past
    // Perfect's 16 and within Impressive's 38.
    const Case cases[] = {
        {0, "ImgSvperb"},           {4.99f, "ImgSvperb"},      {355.01f, "ImgSvperb"}, {5.01f, "ImgPerfect"},
        {343.99f, "ImgImpressive"}, {37.99f, "ImgImpressive"}, {38.01f, ""},           {200, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        load();
        aim(c.yaw);
        player().Kick();
        EXPECT_EQ(banner(), c.image);
        // 40 frames are 0.8 s, shortly after a Superb kick's slow motion sets in.
        g.frames(40);
        EXPECT_EQ(time().timeScale() < 1.0f, std::string(c.image) == "ImgSvperb");
        g.seconds(3);
    }
}

TEST_F(Kick, SuperbSlowMotionRampsIn31StepsAndFliesStraight) {
    aim(3.5f);
    const double kickedAt = time().time();
    player().Kick();
    // The arrow is straightened within Kick() itself. Left at 3.5 degrees, the ball would be about
    // 1.2 units off at z = 20 and fail the check of x at the end.
    EXPECT_EQ(arrow().eulerAngles().y, 0.0f);

    std::vector<float> scales;
    bool kickEfShown = false;
    // Bounded by real time, because game time crawls while the scale is low.
    while (time().realtimeSinceStartup() < 5.0) {
        g.frames(1);
        const float s = time().timeScale();
        // Only changes are stored, so each entry is one step of the ramp however many frames it
        // lasts.
        if (scales.empty() || s != scales.back()) scales.push_back(s);
        kickEfShown = kickEfShown || player().kickEf->activeSelf();
        if (time().time() - kickedAt < 0.69) {
            EXPECT_EQ(s, 1.0f);
        }
    }
    // 1 (before), 0.1, then 31 increases, the last one replaced by exactly 1.
    ASSERT_GE(scales.size(), 3u);
    EXPECT_EQ(scales[1], 0.1f);
    // Index 0 is the normal scale, 1 the drop and 2 to 32 the increases. The entry before the last
    // is thus the 30th increase, which must still fall short of 1.
    EXPECT_EQ(scales.size(), 1u + 1u + 31u);
    EXPECT_GT(scales[scales.size() - 2], 0.97f);
    EXPECT_LT(scales[scales.size() - 2], 1.0f);
    EXPECT_EQ(time().timeScale(), 1.0f);
    EXPECT_EQ(time().fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(kickEfShown);
    EXPECT_FALSE(player().kickEf->activeSelf());

    // The flaming launch, straight down the course.
    EXPECT_TRUE(player().fire->activeSelf());
    EXPECT_FALSE(ball().find("Trail")->activeSelf());
    EXPECT_TRUE(ball().find("TrailR")->activeSelf());
    EXPECT_GT(ball().position().z, 20.0f);
    EXPECT_NEAR(ball().position().x, 0.0f, 1e-3f);
}

TEST_F(Kick, LaunchMomentumFollowsThePowerLevel) {
    struct Case {
        int level;
        float yaw;
        float along;
        float up;
    };
    // Along the arrow the momentum is 30 plus 4.5 for each level above 1, and upwards half of
    // that: level 5 gives 30 + 4 * 4.5 = 48 and 24. No yaw here is Superb, which would turn the
    // arrow.
    const Case cases[] = {{1, 90, 30, 15}, {1, 330, 30, 15}, {2, 90, 34.5f, 17.25f}, {5, 200, 48, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        load();
        menu().setPowerLv(c.level);
        aim(c.yaw);
        const ls::Vec3 along = arrow().forward();
        player().Kick();
        // The launch comes as a delayed call at 0.9 s: stop right after the frame that ran it.
        while (played("kick") == 0) g.frames(1);
        // Multiplying by the mass gives the momentum, so the expected numbers don't depend on how
        // heavy the ball is.
        const ls::Vec3 momentum = body().velocity() * body().mass;
        EXPECT_NEAR(glm::dot(momentum, along), c.along, 0.05f);
        EXPECT_NEAR(momentum.y, c.up, 0.05f);
        // What is left after taking off both parts must vanish, which rules out any sideways push.
        EXPECT_NEAR(glm::length(momentum - along * c.along - ls::Vec3(0, c.up, 0)), 0.0f, 0.05f);
    }
}

TEST_F(Kick, BattingAtNineTenthsAndLiveAtOneNineSecondKickIgnored) {
    aim(90);
    const double kickedAt = time().time();
    player().Kick();
    EXPECT_EQ(player().speed, 5.0f);
    double battedAt = -1, liveAt = -1;
    while (time().time() - kickedAt < 2.5) {
        // Falls between the first kick and its launch. With frames of 0.02 s the window is hit at
        // least twice, and neither call may bring a second launch.
        if (time().time() - kickedAt > 0.4 && time().time() - kickedAt < 0.45) player().Kick();
        g.frames(1);
        if (battedAt < 0 && played("kick") > 0) battedAt = time().time() - kickedAt;
        if (liveAt < 0 && !controller().isGameOver) liveAt = time().time() - kickedAt;
    }
    // Events are noticed only at the end of a frame, so the tolerance is just over one frame.
    EXPECT_NEAR(battedAt, 0.9, 0.021);
    EXPECT_NEAR(liveAt, 1.9, 0.021);
    EXPECT_EQ(played("kick"), 1);
    EXPECT_EQ(player().speed, 5.0f);
}

TEST_F(Kick, TipsOnlyWithoutARecord) {
    ls::Node* tips = g.find("UIRoot/ImgGameWindow/ImgTips");
    ASSERT_NE(tips, nullptr);
    aim(90);
    player().Kick();
    advanceGame(2.1);
    EXPECT_TRUE(tips->activeSelf());
    advanceGame(4.0);
    EXPECT_FALSE(tips->activeSelf());

    load();
    progress().setRecordDir(10);
    // Looked up again because load() came in between and the earlier pointer belongs to the scene
    // before it.
    tips = g.find("UIRoot/ImgGameWindow/ImgTips");
    player().Kick();
    advanceGame(3.0);
    EXPECT_FALSE(tips->activeSelf());
}

}  // namespace
}  // namespace match_tests

namespace match_tests {
namespace {

// The settings are written before load() and not set through the menu, so this covers reading them
// back as well as their effect on the launch.
TEST_F(Kick, SavedPowerLevelAndVibrationSwitchApplyToTheLaunch) {
    struct Case {
        int powerLv;
        int canShockKey;
        float along;
        int vibrations;
    };
    // The switch works in reverse: a stored 0 lets the device vibrate and a stored 1 keeps it
    // still.
    for (const Case c : {Case{4, 0, 43.5f, 1}, Case{1, 1, 30.0f, 0}}) {
        SCOPED_TRACE(c.powerLv);
        g.prefs().setInt("PowerLv", c.powerLv);
        g.prefs().setInt("canShock", c.canShockKey);
        load();
        auto& device = static_cast<ls::RecordingDevice&>(g.game().device());
        const int before = device.vibrations;
        aim(90);
        player().Kick();
        while (played("kick") == 0) g.frames(1);
        // A yaw of 90 points along +x, so the x part alone is the push along the arrow; level 4
        // gives 30 + 3 * 4.5 = 43.5.
        EXPECT_NEAR(body().velocity().x * body().mass, c.along, 0.05f);
        EXPECT_EQ(device.vibrations - before, c.vibrations);
        EXPECT_EQ(menu().powerPrice, game::UIMenuWindow::GetPrice(c.powerLv));
    }
}

}  // namespace
}  // namespace match_tests
