#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "match/GameController.h"
#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Rigidbody.h"
#include "progress/UIController.h"
#include "support/HeadlessGame.h"

namespace match_tests {

// The shipped scene "0" on the headless host, started and waiting for the kick. Frames last
// 0.02 s, so every frame runs exactly one physics step at time scale 1.
class RunFixture : public ::testing::Test {
protected:
    void SetUp() override { load(); }

    // A fresh scene "0", started, with nothing heard yet.
    void load() {
        g.load("0");
        g.frames(2);
        g.game().audio().clearLog();
        ASSERT_TRUE(game::Player::instance);
        ASSERT_TRUE(game::GameController::instance);
        ASSERT_TRUE(game::UIController::instance);
    }

    game::Player& player() { return *game::Player::instance; }
    game::GameController& controller() { return *game::GameController::instance; }
    game::UIController& progress() { return *game::UIController::instance; }
    game::UIMenuWindow& menu() { return *progress().uiMenuWindow(); }
    ls::Rigidbody& body() { return *player().my_Rigibody; }
    ls::Node& ball() { return *player().node(); }
    ls::Node& arrow() { return *player().arrow; }
    const ls::Time& time() { return g.host().time(); }
    int played(const std::string& clip) { return g.game().audio().timesPlayed("Sounds/" + clip); }
    float bounciness() { return player().collider()->currentBounciness(); }

    // Puts the arrow at the rotation whose yaw reads back closest to `yaw`. Not every float is
    // a yaw that a rotation reads back as (30 is not), so the result is within a few millionths.
    float aim(float yaw) {
        float best = 0, bestError = 1e9f;
        for (float base : {yaw, yaw - 360.0f}) {
            float set = base;
            for (int i = 0; i < 50; ++i) set = std::nextafter(set, -1000.0f);
            for (int i = 0; i < 100; ++i, set = std::nextafter(set, 1000.0f)) {
                arrow().setEulerAngles(ls::Vec3(0, set, 0));
                const float got = arrow().eulerAngles().y;
                if (std::fabs(got - yaw) < bestError) {
                    bestError = std::fabs(got - yaw);
                    best = set;
                }
            }
        }
        arrow().setEulerAngles(ls::Vec3(0, best, 0));
        EXPECT_LT(bestError, 1e-4f) << yaw;
        return arrow().eulerAngles().y;
    }

    // Kicks at `yaw` and plays until the run is live (2 s of game time). The default is an
    // Impressive kick down the course, without the slow motion.
    void kickAndGoLive(float yaw = 30.0f) {
        aim(yaw);
        player().Kick();
        advanceGame(2.0);
        ASSERT_FALSE(controller().isGameOver);
    }

    // Advances whole frames until `seconds` of game time have passed.
    void advanceGame(double seconds) {
        const double end = time().time() + seconds - 1e-9;
        while (time().time() < end) g.frames(1);
    }

    // Takes the ball out of the run's hands and places it with a velocity, for flight-rule tests.
    void place(const ls::Vec3& position, const ls::Vec3& velocity) {
        body().teleport(position, ls::Quat(1, 0, 0, 0));
        body().setVelocity(velocity);
        body().setAngularVelocity(ls::Vec3(0));
    }

    // The first node of the scene with that tag, depth first.
    ls::Node* findTagged(const std::string& tag);
    std::vector<ls::Node*> allTagged(const std::string& tag);

    testing_support::HeadlessGame g;
};

inline ls::Node* findTaggedIn(ls::Node* n, const std::string& tag) {
    if (n->compareTag(tag)) return n;
    for (auto& c : n->children())
        if (ls::Node* f = findTaggedIn(c.get(), tag)) return f;
    return nullptr;
}

inline void collectTagged(ls::Node* n, const std::string& tag, std::vector<ls::Node*>& out) {
    if (n->compareTag(tag)) out.push_back(n);
    for (auto& c : n->children()) collectTagged(c.get(), tag, out);
}

inline std::vector<ls::Node*> RunFixture::allTagged(const std::string& tag) {
    std::vector<ls::Node*> out;
    for (auto& r : g.scene().roots()) collectTagged(r.get(), tag, out);
    return out;
}

inline ls::Node* RunFixture::findTagged(const std::string& tag) {
    for (auto& r : g.scene().roots())
        if (ls::Node* f = findTaggedIn(r.get(), tag)) return f;
    return nullptr;
}

}  // namespace match_tests
