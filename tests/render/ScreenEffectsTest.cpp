#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/ScreenEffects.h"

namespace {

// The flash starts at its colour's alpha each time its node comes on, eases out over its
// seconds of real time (slow motion does not stretch it) and is then gone.
TEST(ScreenFlash, FadesOutOverItsRealSecondsAndStartsAgainOnEachActivation) {
    ls::Host host;
    ls::Node* n = host.scene().adopt(std::make_unique<ls::Node>("Fire"));
    auto* flash = n->add<ls::ScreenFlash>();
    flash->color = {1, 1, 1, 0.6f};
    flash->seconds = 0.3f;
    host.time().setTimeScale(0.1f);
    host.frame(0.0);
    EXPECT_NEAR(flash->strength(), 0.6f, 1e-5f);
    host.frame(0.15);
    EXPECT_NEAR(flash->strength(), 0.6f * 0.25f, 1e-4f) << "eases out: half the time, a quarter left";
    host.frame(0.2);
    EXPECT_EQ(flash->strength(), 0.0f);
    n->setActive(false);
    host.frame(0.016);
    n->setActive(true);
    host.frame(0.0);
    EXPECT_NEAR(flash->strength(), 0.6f, 1e-5f);
}

// The cue shows fully while its node is small on screen and fades out as the node grows to
// the cue's own size.
TEST(ScreenCue, FadesAsItsNodeGrowsOnScreen) {
    ls::ScreenCue cue;
    cue.pixels = 40;
    cue.color = {1, 1, 1, 0.8f};
    const struct {
        float nodePixels, opacity;
    } cases[] = {{2, 0.8f}, {13.2f, 0.8f}, {22.6f, 0.4f}, {32, 0}, {400, 0}};
    for (const auto& c : cases) EXPECT_NEAR(cue.opacityAt(c.nodePixels), c.opacity, 1e-4f) << c.nodePixels;
}

}  // namespace
