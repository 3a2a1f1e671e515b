/*
 * Checks that a spinning node turns about the vertical axis at 100 degrees per second of game
 * time, so slow motion slows it and scale 0 stops it, while its tilt stays.
 */
#include <gtest/gtest.h>

#include "effects/Rotate.h"
#include "support/HeadlessGame.h"

namespace effects_tests {
namespace {

TEST(Rotate, TurnsInGameTimeKeepingItsTilt) {
    struct Case {
        float timeScale;
        float degreesPerRealSecond;
    };
    for (const Case c : {Case{1.0f, 100.0f}, Case{0.1f, 10.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.timeScale);
        testing_support::HeadlessGame g;
        ls::Node* n = g.scene().createNode("Coin");
        n->setEulerAngles(ls::Vec3(20, 30, 0));
        n->add<game::Rotate>();
        g.frames(1);  // starts: the angle is taken from the node
        g.host().time().setTimeScale(c.timeScale);
        const float before = n->eulerAngles().y;
        g.seconds(0.5);
        // At full speed the angle goes from about 30 to about 80 degrees, so the plain difference
        // meets no wrap at 360.
        EXPECT_NEAR(n->eulerAngles().y - before, c.degreesPerRealSecond * 0.5f, 0.05f);
        EXPECT_NEAR(n->eulerAngles().x, 20.0f, 1e-3f);
        EXPECT_NEAR(n->eulerAngles().z, 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace effects_tests
