#include <cmath>
#include <cstdio>
#include <random>

#include "match/RunFixture.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/Camera.h"
#include "platform/ui/RectTransform.h"

namespace match_tests {
namespace {

// How well the camera keeps the ball in sight: the ball is projected through the scene's real
// camera at every frame of whole flights, from the launch until it comes to rest, and counted
// inside when it stands in the play area between the HUD's top bar and the advertisement strip
// at the bottom of the screen.
class Framing : public RunFixture {
protected:
    struct Tally {
        long inside = 0;
        long frames = 0;
        double share() const {
            return frames ? static_cast<double>(inside) / static_cast<double>(frames) : 1.0;
        }
    };

    // The yaw ranges of each rating, and the unrated aims out to the arrow's sweep.
    static float yawFor(int rating, std::mt19937& rng) {
        struct Band {
            float from, to;
        };
        static const Band kBands[] = {{0, 5}, {5.5f, 16}, {16.5f, 38}, {38.5f, 60}};
        const Band b = kBands[rating];
        const float a = std::uniform_real_distribution<float>(b.from, b.to)(rng);
        return rng() % 2 ? a : (a == 0 ? 0 : 360 - a);
    }

    // The play area in screen pixels: below the HUD's bar, above the advertisement strip.
    ls::Rect playArea() {
        const ls::Screen& s = g.host().screen();
        const float top = g.find("UIRoot/ImgGameWindow/ImgUp")->get<ls::RectTransform>()->screenRect().min.y;
        const float bottom =
            static_cast<float>(ls::SimulatedAdNetwork::bannerHeightPixels(s.width, s.height));
        return ls::Rect{{0, bottom}, {static_cast<float>(s.width), top - bottom}};
    }

    // One run: the menu waits `wait` seconds, the kick at `yaw` with power level `power`, then a
    // tap on some descents as a player would, until the ball rests.
    void fly(float wait, float yaw, int power, std::mt19937& rng, Tally& tally) {
        load();
        menu().setPowerLv(power);
        advanceGame(wait);
        aim(yaw);
        menu().StartGame();
        g.frames(1);
        player().TouchUp();
        const ls::Rect area = playArea();
        auto* camera = g.scene().find("Camera")->get<ls::Camera>();
        bool launched = false, tappedThisDescent = false;
        for (int frame = 0; frame < 60 * 50; ++frame) {
            g.frames(1);
            const ls::Vec3 v = body().velocity();
            if (!launched) {
                launched = glm::length(v) > 1.0f;
                if (!launched) continue;
            }
            if (body().isKinematic() || player().overTime >= 1.0f) break;
            const ls::Vec3 p = camera->worldToScreenPoint(ball().position(), g.host().screen());
            ++tally.frames;
            if (p.z > 0 && area.contains({p.x, p.y})) ++tally.inside;
            if (v.y > 0.5f) tappedThisDescent = false;
            if (!tappedThisDescent && v.y < -1.0f && ball().position().y < 3.0f) {
                tappedThisDescent = true;
                if (rng() % 3 != 0) player().SpeedUp();
            }
        }
    }
};

TEST_F(Framing, TheBallStaysInThePlayAreaThroughWholeFlights) {
    // Every rating at every power level 1 to 10, with a menu wait that decides how fast the rig
    // already follows at the launch.
    Tally all, perRating[4];
    std::mt19937 rng(20260613);
    const int rounds = 6;
    for (int round = 0; round < rounds; ++round)
        for (int rating = 0; rating < 4; ++rating)
            for (int power = 1; power <= 10; ++power) {
                const float wait = std::uniform_real_distribution<float>(0.5f, 6.0f)(rng);
                Tally run;
                fly(wait, yawFor(rating, rng), power, rng, run);
                all.inside += run.inside;
                all.frames += run.frames;
                perRating[rating].inside += run.inside;
                perRating[rating].frames += run.frames;
            }
    std::printf(
        "framing: %.2f %% of %ld flight frames in the play area over %d runs "
        "(Superb %.2f, Perfect %.2f, Impressive %.2f, unrated %.2f)\n",
        100 * all.share(), all.frames, rounds * 40, 100 * perRating[0].share(), 100 * perRating[1].share(),
        100 * perRating[2].share(), 100 * perRating[3].share());
    EXPECT_GE(all.share(), 0.99);
    for (const Tally& t : perRating) EXPECT_GE(t.share(), 0.99);
}

}  // namespace
}  // namespace match_tests
