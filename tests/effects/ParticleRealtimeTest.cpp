#include <gtest/gtest.h>

#include "effects/ParticleRealtime.h"
#include "platform/render/ParticleSystem.h"
#include "support/HeadlessGame.h"

namespace effects_tests {
namespace {

// A burst whose particles age only by what the driver gives them.
ls::ParticleSystem* burst(ls::Node* n) {
    auto* ps = n->add<ls::ParticleSystem>();
    ps->loop = false;
    ps->duration = 10;
    ps->startLifetime = 10;
    ps->burstCount = 5;
    ps->emissionRate = 0;
    return ps;
}

TEST(ParticleRealtime, AdvancesInRealTimeWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.1f, 0.0f}) {
        SCOPED_TRACE(scale);
        testing_support::HeadlessGame g;
        g.seconds(1.0);  // the clock starts well before the effect exists
        ls::Node* n = g.scene().createNode("Effect");
        ls::ParticleSystem* ps = burst(n);
        auto* driver = n->add<game::ParticleRealtime>();
        g.frames(1);
        // The first update takes all the real time since start-up.
        EXPECT_NEAR(driver->_deltaTime, 1.02f, 1e-3f);
        g.host().time().setTimeScale(scale);
        const float age = ps->particles()[0].age;
        g.seconds(0.5);
        EXPECT_NEAR(ps->particles()[0].age - age, 0.5f, 0.021f);
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST(ParticleRealtime, NothingToDriveWithoutAParticleSystem) {
    testing_support::HeadlessGame g;
    auto* driver = g.scene().createNode("Empty")->add<game::ParticleRealtime>();
    g.frames(3);
    EXPECT_EQ(driver->_timeAtLastFrame, 0.0f);
}

}  // namespace
}  // namespace effects_tests
