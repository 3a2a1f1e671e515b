// The real program in a window under Xvfb (or SDL's offscreen driver): what it draws, read back
// from its --screenshot, judged by colour statistics of known regions rather than exact pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/prefs/SqlitePreferences.h"
#include "support/BuildPaths.h"
#include "window/ProgramRun.h"

namespace {

using window_test::Picture;
using Colour = Picture::Colour;

float distance(Colour a, Colour b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// The output options that picture the last frame of `arguments` (its --frames N) into `file`. A
// new game draws only that frame (--shot): the picture is the one a run drawing every frame shows
// (WindowProgram.ShotsOfOneRunShowWhatRunsThatDrawEveryFrameShow holds it), for a fraction of the
// time that drawing hundreds of frames in software takes. A replay, and a run that lists its
// texts, draw every frame (--screenshot).
std::string pictureArguments(const std::string& arguments, const std::string& file) {
    const std::string frames = "--frames ";
    const size_t at = arguments.find(frames);
    if (at == std::string::npos || arguments.find("--replay") != std::string::npos ||
        arguments.find("--text-map") != std::string::npos)
        return arguments + " --screenshot " + file;
    const size_t end = arguments.find(' ', at + frames.size());
    const std::string count = arguments.substr(at + frames.size(), end - at - frames.size());
    return arguments.substr(0, at) + "--shot " + std::to_string(std::stoll(count) - 1) + ":" + file +
           (end == std::string::npos ? "" : arguments.substr(end));
}

// Runs the program for a screenshot and loads it; skips the test when no display can be had.
#define SHOOT(arguments, picture) SHOOT_WITH(pictureArguments(std::string(arguments), file_), picture)
// The same with every frame drawn, as the player sees them: for a picture compared with one kept
// from the game. The house advertisements take turns as the renderer sees their covers open, so a
// run that draws only its last frame can show another creative in the banner.
#define SHOOT_EVERY_FRAME(arguments, picture) \
    SHOOT_WITH(std::string(arguments) + " --screenshot " + file_, picture)
#define SHOOT_WITH(runArguments, picture)                                                                \
    do {                                                                                                 \
        const std::string file_ = window_test::tempFile("shot");                                         \
        bool noDisplay_ = false;                                                                         \
        auto r_ = window_test::runOnDisplay(runArguments, noDisplay_);                                   \
        if (noDisplay_)                                                                                  \
            GTEST_SKIP() << "neither xvfb-run nor SDL's offscreen driver gives a window: " << r_.output; \
        ASSERT_EQ(r_.exitCode, 0) << r_.output;                                                          \
        ASSERT_TRUE(window_test::loadPicture(file_, picture)) << file_;                                  \
        std::filesystem::remove(file_);                                                                  \
        std::filesystem::remove(file_ + ".texts");                                                       \
    } while (0)

struct Region {
    int x0, y0, x1, y1;
};

// Pixels of the test scene's parts, found by colour: the white ball, the red box.
struct Found {
    int count = 0;
    double meanX = 0, meanY = 0;
    double topBrightness = 0, bottomBrightness = 0;  // of the upper and lower half of the found pixels
};

template <class Pred>
Found find(const Picture& p, Pred pred) {
    Found f;
    std::vector<std::pair<int, float>> rows;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Colour c = p.at(x, y);
            if (!pred(c)) continue;
            ++f.count;
            f.meanX += x;
            f.meanY += y;
            rows.push_back({y, c.r + c.g + c.b});
        }
    if (!f.count) return f;
    f.meanX /= f.count;
    f.meanY /= f.count;
    double top = 0, bottom = 0;
    int nt = 0, nb = 0;
    for (auto& [y, b] : rows) (y < f.meanY ? (top += b, ++nt) : (bottom += b, ++nb));
    f.topBrightness = nt ? top / nt : 0;
    f.bottomBrightness = nb ? bottom / nb : 0;
    return f;
}

bool ballLike(Colour c) { return std::abs(c.r - c.g) < 0.08f && std::abs(c.g - c.b) < 0.12f && c.r > 0.3f; }
bool boxLike(Colour c) { return c.r > c.g + 0.2f && c.r > c.b + 0.2f; }

// Two pictures of the same size that a person could not tell apart: a mean difference under half a
// step of 255, and fewer than one pixel in a thousand off by more than 24 steps in any channel.
void expectLooksAlike(const Picture& shot, const Picture& reference) {
    ASSERT_EQ(shot.width, reference.width);
    ASSERT_EQ(shot.height, reference.height);
    double sum = 0;
    int visible = 0;
    for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(shot.rgba[i + c]) - int(reference.rgba[i + c]));
            sum += d;
            most = std::max(most, d);
        }
        visible += most > 24;
    }
    const double pixels = static_cast<double>(shot.width) * shot.height;
    EXPECT_LT(sum / (3 * pixels), 0.5) << "mean difference, in steps of 255";
    EXPECT_LT(visible / pixels, 0.001) << visible << " pixels differ visibly";
}

TEST(WindowScene, SkyAboveLitGroundWithBallAndBoxInALeftHandedWorld) {
    Picture p;
    SHOOT(window_test::testSceneArguments() + " --frames 3", p);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);

    // A blue sky at the top, deeper overhead than at the horizon.
    const Colour top = p.mean(0, 0, p.width, 60);
    EXPECT_GT(top.b, top.r + 0.15f);
    EXPECT_GT(top.b, top.g);
    const Colour nearHorizon = p.mean(0, 330, p.width, 360);
    EXPECT_GT(nearHorizon.b, nearHorizon.r);
    EXPECT_LT(top.r, nearHorizon.r) << "the sky should deepen towards the top";

    // Green, sunlit ground in the lower part (lit: brighter than the ambient light alone gives).
    const Colour ground = p.mean(0, 1100, p.width, 1280);
    EXPECT_GT(ground.g, ground.r + 0.15f);
    EXPECT_GT(ground.g, ground.b + 0.15f);
    EXPECT_GT(ground.g, 0.6f);

    // Fog: the ground just below the horizon is nearer the sky's colour than the near ground.
    int horizon = -1;
    for (int y = 0; y < p.height && horizon < 0; ++y) {
        const Colour c = p.at(p.width / 2, y);
        if (c.g > c.b + 0.1f) horizon = y;
    }
    ASSERT_GT(horizon, 100);
    ASSERT_LT(horizon, 900);
    const Colour sky = p.mean(0, horizon - 8, p.width, horizon - 4);
    EXPECT_LT(distance(p.mean(0, horizon + 1, p.width, horizon + 3), sky), distance(ground, sky));

    // The ball is in the middle, lit from above; the box (at +x) is to its right.
    const Found ball = find(p, [](Colour c) { return ballLike(c); });
    const Found box = find(p, [](Colour c) { return boxLike(c); });
    ASSERT_GT(ball.count, 5000);
    ASSERT_GT(box.count, 5000);
    EXPECT_NEAR(ball.meanX, p.width / 2.0, 40);
    EXPECT_GT(ball.meanY, horizon);
    EXPECT_GT(ball.topBrightness, ball.bottomBrightness + 0.2);
    EXPECT_GT(box.meanX, ball.meanX + 100) << "+x must be on the right of the screen";
}

// A post on a small square of laid ground under a sun shining from the left: its shadow falls to
// the right on the ground, bluish-dark rather than black, and beyond the laid square the field
// runs on to the horizon in the field's colour, fading into the fog, instead of showing sky.
TEST(WindowScene, TheSunCastsAShadowAndTheFieldRunsOnPastTheLaidGround) {
    Picture p;
    SHOOT(std::string("--assets ") + testing_support::sourceDir() + "/tests/window/sunlight --frames 3", p);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);

    // The post's foot is at the centre column, about row 980; its shadow runs right along the ground.
    const Colour shadowed = p.mean(420, 968, 540, 992);
    const Colour lit = p.mean(180, 968, 300, 992);
    EXPECT_LT(shadowed.g, lit.g - 0.15f) << "the ground in the post's shadow should be darker";
    EXPECT_GT(shadowed.g, 0.1f) << "the fill light keeps shadows from going black";
    EXPECT_GT(shadowed.b / shadowed.g, lit.b / lit.g) << "shadows lean to the sky's blue";

    // Between the laid square's far edge (about row 650) and the horizon (about row 240).
    const Colour beyond = p.mean(0, 420, p.width, 600);
    EXPECT_GT(beyond.g, beyond.b + 0.05f) << "the field should go on past the laid ground";
    EXPECT_GT(beyond.g, beyond.r + 0.1f);
    const Colour nearHorizon = p.mean(0, 250, p.width, 258), sky = p.mean(0, 200, p.width, 208);
    const Colour farUp = p.mean(0, 0, p.width, 20);
    EXPECT_LT(distance(nearHorizon, sky), distance(beyond, sky)) << "the far field melts into the fog";
    EXPECT_GT(farUp.b - farUp.r, sky.b - sky.r) << "the sky deepens overhead";
}

// A row of cubes that differ only in place and colour is drawn in one instanced call, so each one
// must still show its own colour at its own place; a plane mirrored by a negative scale turns its
// winding inside out and must still show from above; two lit spheres keep their own colours.
TEST(WindowScene, RepeatedMeshesKeepTheirOwnPlacesAndColoursAndAMirroredPlaneStillShows) {
    Picture p;
    SHOOT(std::string("--assets ") + testing_support::sourceDir() + "/tests/window/meshes --frames 3", p);
    ASSERT_EQ(p.width, 720);
    const auto exactly = [](float r, float g, float b) {
        return [=](Colour c) {
            return std::abs(c.r - r) < 0.02f && std::abs(c.g - g) < 0.02f && std::abs(c.b - b) < 0.02f;
        };
    };
    const Found row[] = {find(p, exactly(1, 0, 0)), find(p, exactly(0, 1, 0)), find(p, exactly(0, 0, 1)),
                         find(p, exactly(1, 1, 0)), find(p, exactly(1, 0, 1))};
    for (size_t i = 0; i < std::size(row); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(row[i].count, 8000);
        if (i > 0) {
            EXPECT_GT(row[i].meanX, row[i - 1].meanX + 100) << "the cubes stand left to right";
        }
        EXPECT_NEAR(row[i].meanY, row[0].meanY, 5) << "on one line";
    }

    const Found plain = find(p, exactly(0, 1, 1)), mirrored = find(p, exactly(1, 0.5f, 0));
    EXPECT_GT(plain.count, 5000);
    EXPECT_NEAR(mirrored.count, plain.count, plain.count * 0.05)
        << "the mirrored plane shows as its twin does";
    EXPECT_NEAR(mirrored.meanX, p.width - plain.meanX, 3);

    // The lit spheres' pixels, shaded parts included, and none of the flat colours above.
    const Found warm =
        find(p, [](Colour c) { return c.r > c.g + 0.25f && c.r > c.b + 0.25f && c.g > 0.02f && c.g < 0.4f; });
    const Found lime =
        find(p, [](Colour c) { return c.g > c.r + 0.25f && c.g > c.b + 0.25f && c.r > 0.02f; });
    EXPECT_GT(warm.count, 3000);
    EXPECT_GT(lime.count, 3000);
    EXPECT_LT(warm.meanY, row[0].meanY - 200) << "the spheres float above the cubes";
    EXPECT_LT(warm.meanX, lime.meanX - 150);
    EXPECT_GT(warm.topBrightness, warm.bottomBrightness + 0.1) << "lit from above";
    EXPECT_GT(lime.topBrightness, lime.bottomBrightness + 0.1) << "lit from above";
}

// The test scene's canvas: a top bar with a label, a half-filled bar, a mask that cuts a
// 500-pixel square down to its own 200 pixels, and a radially filled sprite.
TEST(WindowScene, TheUiIsDrawnOverTheWorldOnePixelPerUnitFromTheLowerLeft) {
    Picture p;
    SHOOT(window_test::testSceneArguments() + " --frames 2", p);
    ASSERT_EQ(p.width, 720);

    // The label: white letters on the dark blue bar across the top 140 pixels.
    int letters = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 720; ++x) {
            const Colour c = p.at(x, y);
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++letters;
        }
    EXPECT_GT(letters, 1500);
    EXPECT_LT(letters, 30000);
    const Colour bar = p.mean(0, 120, 40, 138);
    EXPECT_LT(bar.r, 0.35f);
    EXPECT_GT(bar.b, bar.r);

    // Bar of 600 x 40 centred 80 pixels up from the bottom, filled from the left to half.
    const Colour filled = p.mean(70, 1182, 350, 1218);
    const Colour empty = p.mean(370, 1182, 650, 1218);
    EXPECT_GT(filled.r, 0.8f);
    EXPECT_GT(filled.g, 0.6f);
    EXPECT_LT(filled.b, 0.3f);
    EXPECT_LT(empty.r, 0.3f);

    // The mask: magenta only inside its 200 x 200 square.
    const Found inside = find(p, [](Colour c) { return c.r > 0.7f && c.b > 0.6f && c.g < 0.3f; });
    EXPECT_NEAR(inside.count, 200 * 200, 2000);
    EXPECT_NEAR(inside.meanX, 160, 3);
    EXPECT_NEAR(inside.meanY, 150, 3);

    // The sprite drawn three quarters round: its upper-left quarter is missing.
    const Colour missing = p.mean(505, 295, 555, 345);
    const Colour drawn = p.mean(565, 355, 615, 405);
    EXPECT_GT(missing.b, missing.r + 0.1f) << "the sky shows through";
    EXPECT_LT(std::abs(drawn.r - drawn.b), 0.15f) << "the ball sprite's black and white";
}

TEST(WindowScene, TheAnimatedBoxMovesBetweenFrames) {
    Picture early, later;
    SHOOT(window_test::testSceneArguments() + " --frames 1", early);
    SHOOT(window_test::testSceneArguments() + " --frames 20", later);
    ASSERT_EQ(early.rgba.size(), later.rgba.size());
    const Found a = find(early, [](Colour c) { return boxLike(c); });
    const Found b = find(later, [](Colour c) { return boxLike(c); });
    // The box turns; the sky and the ground stay as they were.
    EXPECT_GT(std::abs(a.meanX - b.meanX) + std::abs(a.count - b.count) / 100.0, 3.0);
    EXPECT_LT(distance(early.mean(0, 0, 720, 60), later.mean(0, 0, 720, 60)), 0.01f);
}

// A node flying left to right leaves a yellow ribbon across the sky; a cyan particle system
// sprays round dots. Both grow from the first frame on.
TEST(WindowScene, TrailsAndParticlesAppearAsTheyAreMade) {
    Picture early, later;
    SHOOT(window_test::testSceneArguments() + " --frames 1", early);
    SHOOT(window_test::testSceneArguments() + " --frames 45", later);
    auto trail = [](Colour c) { return c.r > 0.8f && c.g > 0.88f && c.b < 0.45f; };
    auto particle = [](Colour c) { return c.r < 0.3f && c.g > 0.85f && c.b > 0.85f; };
    const Found ribbon = find(later, trail);
    EXPECT_GT(ribbon.count, find(early, trail).count + 4000);
    EXPECT_LT(ribbon.meanY, 420) << "the ribbon is up in the sky";
    EXPECT_GT(find(later, particle).count, find(early, particle).count + 2000);
}

// The UI camera's stroke: one local unit per pixel with the origin at the screen's centre, so a
// point drawn 300 either side of the centre and 500 below it runs across the screen 140 pixels
// above the bottom, over everything and as wide as authored.
TEST(WindowScene, AStrokeUnderTheUiCameraLiesInScreenPixelsFromTheCentre) {
    Picture early, later;
    SHOOT(window_test::testSceneArguments() + " --frames 1", early);
    SHOOT(window_test::testSceneArguments() + " --frames 40", later);
    auto orange = [](Colour c) { return c.r > 0.85f && c.g > 0.3f && c.g < 0.6f && c.b < 0.15f; };
    EXPECT_LT(find(early, orange).count, 2000) << "the stroke grows as its point moves";
    const Found stroke = find(later, orange);
    EXPECT_NEAR(stroke.count, 600 * 24, 1500);
    EXPECT_NEAR(stroke.meanX, 360, 6);
    EXPECT_NEAR(stroke.meanY, 1280 - 140, 3);
}

TEST(WindowScene, ASmallerWindowDrawsTheSameSceneAtItsOwnSize) {
    Picture p;
    SHOOT(window_test::testSceneArguments() + " --frames 2 --width 360 --height 640", p);
    ASSERT_EQ(p.width, 360);
    ASSERT_EQ(p.height, 640);
    const Colour top = p.mean(0, 0, p.width, 30);
    const Colour ground = p.mean(0, 560, p.width, 640);
    EXPECT_GT(top.b, top.r + 0.15f);
    EXPECT_GT(ground.g, ground.r + 0.15f);
}

// A landscape window shows the game's portrait screen (405 x 720) in its middle, dark bars at
// its sides; what a mask clips is clipped in the screen's pixels, and nothing the scene places
// beyond the screen's edge reaches the bars.
TEST(WindowScene, AWideWindowShowsThePortraitScreenBetweenBars) {
    Picture p;
    SHOOT(window_test::testSceneArguments() + " --frames 2 --width 1280 --height 720", p);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    const int left = (1280 - 405) / 2, right = left + 405;
    for (const Colour bar : {p.mean(0, 0, left - 1, 720), p.mean(right + 1, 0, 1280, 720)}) {
        EXPECT_LT(bar.r + bar.g + bar.b, 0.4f);
        EXPECT_LT(std::abs(bar.r - bar.b), 0.05f);
    }
    const Colour sky = p.mean(left, 150, right, 200);
    EXPECT_GT(sky.b, sky.r + 0.15f);
    const Colour ground = p.mean(left, 640, right, 700);
    EXPECT_GT(ground.g, ground.r + 0.15f);
    // The 200-pixel mask is centred 2.5 pixels from the screen's left edge: only its right half
    // shows, inside the screen.
    const Found inside = find(p, [](Colour c) { return c.r > 0.7f && c.b > 0.6f && c.g < 0.3f; });
    EXPECT_NEAR(inside.count, 102.5 * 200, 1500);
    EXPECT_NEAR(inside.meanX, left + 51, 3);
}

// The test scene's teal button (216 x 102 pixels at 720 x 1280), held down by a tap at frame 1
// when the picture is taken at frame 2: smaller about its centre and darker.
TEST(WindowScene, AHeldButtonIsDrawnSmallerAndDarker) {
    Picture up, held;
    SHOOT(window_test::testSceneArguments() + " --frames 2", up);
    SHOOT(window_test::testSceneArguments() + " --frames 2 --tap 1:540,282", held);
    const auto teal = [](Colour c) { return c.r < 0.25f && c.g > 0.35f && c.g < 0.55f && c.b > c.g + 0.05f; };
    const Found a = find(up, teal), b = find(held, teal);
    ASSERT_NEAR(a.count, 216 * 102, 600);
    EXPECT_NEAR(static_cast<double>(b.count) / a.count, 0.94 * 0.94, 0.03);
    EXPECT_NEAR(b.meanX, a.meanX, 1.0);
    EXPECT_NEAR(b.meanY, a.meanY, 1.0);
    const Colour before = up.mean(static_cast<int>(a.meanX) - 20, static_cast<int>(a.meanY) - 10,
                                  static_cast<int>(a.meanX) + 20, static_cast<int>(a.meanY) + 10);
    const Colour after = held.mean(static_cast<int>(b.meanX) - 20, static_cast<int>(b.meanY) - 10,
                                   static_cast<int>(b.meanX) + 20, static_cast<int>(b.meanY) + 10);
    EXPECT_NEAR(after.b / before.b, 0.82, 0.03);
}

// The test scene's "KICK": blue letters, a black outline of 4 pixels and a purple shadow cast 8
// pixels down and to the right, all authored for a 720-wide screen on a canvas that scales its
// fonts with the screen.
TEST(WindowScene, AnOutlinedTextIsRingedAndShadowedAndGrowsWithTheScreen) {
    struct Parts {
        Found letters, ring, shadow;
        int lettersLeft, lettersTop, ringLeft, ringTop;
    };
    // The leftmost column and the top row of the pixels a predicate picks.
    auto corner = [](const Picture& p, auto pred, int& left, int& top) {
        left = p.width;
        top = p.height;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (pred(p.at(x, y))) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
    };
    auto partsOf = [&corner](const Picture& p) {
        // The lower-left quarter, where nothing else of the scene is that dark or that purple.
        Picture quarter;
        quarter.width = p.width / 2;
        quarter.height = p.height / 4;
        for (int y = p.height - quarter.height - p.height / 8; y < p.height - p.height / 8; ++y)
            for (int x = 0; x < quarter.width; ++x) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
                quarter.rgba.insert(quarter.rgba.end(), p.rgba.begin() + static_cast<ptrdiff_t>(i),
                                    p.rgba.begin() + static_cast<ptrdiff_t>(i) + 4);
            }
        auto letter = [](Colour c) { return c.b > 0.8f && c.r < 0.25f && c.g < 0.45f; };
        auto ring = [](Colour c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; };
        auto shadow = [](Colour c) {
            return c.r > 0.4f && c.r < 0.6f && c.g < 0.1f && c.b > 0.4f && c.b < 0.6f;
        };
        Parts parts{find(quarter, letter), find(quarter, ring), find(quarter, shadow), 0, 0, 0, 0};
        corner(quarter, letter, parts.lettersLeft, parts.lettersTop);
        corner(quarter, ring, parts.ringLeft, parts.ringTop);
        return parts;
    };
    Picture large, small;
    SHOOT(window_test::testSceneArguments() + " --frames 2", large);
    SHOOT(window_test::testSceneArguments() + " --frames 2 --width 360 --height 640", small);
    const Parts a = partsOf(large), b = partsOf(small);
    ASSERT_GT(a.letters.count, 2000);
    ASSERT_GT(a.ring.count, 1000);
    ASSERT_GT(a.shadow.count, 500);
    // The ring reaches 4 pixels beyond the letters on the sides the shadow leaves clear; the
    // shadow shows beyond them, down and to the right.
    EXPECT_NEAR(a.lettersLeft - a.ringLeft, 4, 1);
    EXPECT_NEAR(a.lettersTop - a.ringTop, 4, 1);
    EXPECT_GT(a.shadow.meanX, a.letters.meanX + 4);
    EXPECT_GT(a.shadow.meanY, a.letters.meanY + 4);
    // Half the screen width: letters, ring and shadow at half the size, a quarter of the pixels.
    EXPECT_NEAR(static_cast<double>(b.letters.count) / a.letters.count, 0.25, 0.06);
    EXPECT_NEAR(static_cast<double>(b.ring.count) / a.ring.count, 0.25, 0.1);
    EXPECT_NEAR(b.shadow.meanX - b.letters.meanX, (a.shadow.meanX - a.letters.meanX) / 2, 1.5);
    EXPECT_NEAR(b.lettersLeft - b.ringLeft, 2, 1);
}

// The game opens on its loading screen; with 60 Hz frames the main scene takes over at the end
// of frame 201 (the bar fills at 0.3 per second), so its own frame N is the program's 201 + N.
constexpr int kLoadingFrames = 201;

std::string mainSceneFrames(int n) { return "--frames " + std::to_string(kLoadingFrames + n); }

// Halfway through: the game's name over a sky and a field, the bar filled from the left to half.
TEST(WindowLoading, TheGameOpensOnItsNameAndAFillingBar) {
    Picture p;
    SHOOT("--frames 100", p);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);
    const Colour sky = p.mean(0, 0, p.width, 120);
    EXPECT_GT(sky.b, sky.r + 0.2f);
    const Colour field = p.mean(0, 1200, p.width, 1280);
    EXPECT_GT(field.g, field.r + 0.15f);
    int letters = 0;
    for (int y = 210; y < 380; ++y)
        for (int x = 40; x < 680; ++x) {
            const Colour c = p.at(x, y);
            letters += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(letters, 8000) << "the game's name in large white letters";
    // The bar spans x 80 to 640, 1076 to 1120 from the top.
    const Colour filled = p.mean(100, 1090, 330, 1106);
    const Colour empty = p.mean(400, 1090, 620, 1106);
    EXPECT_GT(filled.g, filled.r + 0.2f);
    EXPECT_GT(filled.g, 0.6f);
    EXPECT_LT(empty.g, 0.3f);
}

// A model from the content pipeline, drawn unlit: its painted colours reach the screen as
// painted, and it faces the way it was modelled, its flag's cloth flying to the pole's right
// (+x), which a model read without turning glTF's right-handed axes into the game's would show
// on the left, or inside out.
TEST(WindowScene, AModelShowsItsPaintedColoursTheWayItWasModelled) {
    Picture p;
    SHOOT(std::string("--assets ") + testing_support::sourceDir() + "/tests/window/models --frames 3", p);
    const Found pole = find(p, [](Colour c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; });
    const Found red = find(p, [](Colour c) { return c.r > 0.85f && c.g < 0.3f && c.b < 0.25f; });
    const Found yellow = find(p, [](Colour c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.25f; });
    ASSERT_GT(pole.count, 500);
    ASSERT_GT(red.count, 2000) << "the cloth's red and the pole's red rings";
    ASSERT_GT(yellow.count, 1000);
    EXPECT_GT(yellow.meanX, pole.meanX + 40) << "the cloth flies to the right of the pole";
    EXPECT_LT(yellow.meanY, pole.meanY) << "at the top of the pole";
}

// The game's own main scene: the kicker and the ball at the start of a sunlit field that fades
// into the sky, the aiming arrow sweeping.
TEST(WindowCourse, TheKickerAndTheBallStandOnALitFieldUnderTheSky) {
    Picture p;
    SHOOT(mainSceneFrames(30), p);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);
    const Colour top = p.mean(0, 0, p.width, 80);
    EXPECT_GT(top.b, top.r + 0.15f);
    EXPECT_GT(top.b, top.g);
    const Colour field = p.mean(0, 1000, p.width, 1280);
    EXPECT_GT(field.g, field.r + 0.1f);
    EXPECT_GT(field.g, field.b + 0.1f);
    EXPECT_GT(field.g, 0.5f) << "the field is in sunlight";

    // The field meets the sky at a horizon in the upper half, where it has faded towards the
    // sky's colour.
    int horizon = -1;
    for (int y = 0; y < p.height && horizon < 0; ++y) {
        const Colour c = p.mean(p.width / 2 - 20, y, p.width / 2 + 20, y + 1);
        if (c.g > c.b + 0.05f) horizon = y;
    }
    ASSERT_GT(horizon, 100);
    ASSERT_LT(horizon, 700);
    const Colour sky = p.mean(0, horizon - 12, p.width, horizon - 8);
    EXPECT_LT(distance(p.mean(0, horizon, p.width, horizon + 2), sky), distance(field, sky));

    // The ball (white and black) and the kicker (a red shirt) below the horizon, near the middle.
    const Found ball = find(p, [](Colour c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; });
    const Found shirt = find(p, [](Colour c) { return c.r > 0.6f && c.g < 0.25f && c.b < 0.25f; });
    EXPECT_GT(ball.count, 1000);
    EXPECT_GT(shirt.count, 2000);
    EXPECT_GT(ball.meanY, horizon);
    EXPECT_GT(shirt.meanY, horizon);
    EXPECT_NEAR(shirt.meanX, p.width / 2.0, p.width / 6.0);
}

// Culling and levels of detail leave the picture as a person sees it: the frame drawn with them
// and the same frame drawn with every mesh at full detail differ by a fraction of a step of
// colour on average, and visibly only in a few scattered pixels at the edges of small, far shapes.
TEST(WindowCourse, CullingAndLevelsOfDetailLeaveThePictureAsItWas) {
    struct Moment {
        const char* what;
        std::string arguments;
    };
    const Moment moments[] = {
        {"the menu", mainSceneFrames(30)},
        {"a flight", mainSceneFrames(150) + " --tap " + std::to_string(kLoadingFrames + 10) + ":360,740"},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        // Each run on a fresh save of its own: the tests running alongside play on the shared one.
        const std::string culledSave = window_test::tempFile("save"),
                          fullSave = window_test::tempFile("save");
        Picture culled, full;
        SHOOT(m.arguments + " --save-dir " + culledSave, culled);
        SHOOT(m.arguments + " --save-dir " + fullSave + " --full-detail", full);
        std::filesystem::remove_all(culledSave);
        std::filesystem::remove_all(fullSave);
        expectLooksAlike(culled, full);
    }
}

// The renderer runs on a phone's OpenGL ES 3.0 as on desktop OpenGL: the same frame of a flight
// (world, shadows, trail, particles, HUD and texts), drawn through an ES context (the window
// refuses one that is not ES), looks the same as the desktop's.
TEST(WindowCourse, AnOpenGlEsContextDrawsWhatDesktopGlDraws) {
    const std::string arguments =
        mainSceneFrames(150) + " --tap " + std::to_string(kLoadingFrames + 10) + ":360,740";
    const std::string desktopSave = window_test::tempFile("save"), esSave = window_test::tempFile("save");
    Picture desktop, es;
    SHOOT(arguments + " --save-dir " + desktopSave, desktop);
    SHOOT(arguments + " --save-dir " + esSave + " --gles", es);
    std::filesystem::remove_all(desktopSave);
    std::filesystem::remove_all(esSave);
    expectLooksAlike(es, desktop);
}

TEST(WindowCourse, TheAimingArrowSweepsBetweenFrames) {
    Picture early, later;
    SHOOT(mainSceneFrames(5), early);
    SHOOT(mainSceneFrames(40), later);
    ASSERT_EQ(early.rgba.size(), later.rgba.size());
    auto arrow = [](Colour c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.3f; };
    const Found a = find(early, arrow), b = find(later, arrow);
    ASSERT_GT(a.count, 500);
    ASSERT_GT(b.count, 500);
    EXPECT_GT(std::abs(a.meanX - b.meanX) + std::abs(a.meanY - b.meanY), 5.0);
}

// A tap on the menu's start area kicks: shortly after, the ball has left the kicker's feet and
// the view has moved with it.
TEST(WindowCourse, ATapOnStartKicksTheBallAwayFromTheKicker) {
    Picture before, after;
    SHOOT(mainSceneFrames(20), before);
    SHOOT(mainSceneFrames(150) + " --tap " + std::to_string(kLoadingFrames + 10) + ":360,740", after);
    ASSERT_EQ(before.rgba.size(), after.rgba.size());
    // The ball at rest stands below the middle of the screen, right of the kicker.
    const Region feet{320, 790, 420, 880};
    auto whiteIn = [&](const Picture& p) {
        int n = 0;
        for (int y = feet.y0; y < feet.y1; ++y)
            for (int x = feet.x0; x < feet.x1; ++x) {
                const Colour c = p.at(x, y);
                n += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
            }
        return n;
    };
    EXPECT_GT(whiteIn(before), 500) << "the ball waits at the kicker's feet";
    EXPECT_LT(whiteIn(after), 100) << "the kicked ball has gone";
    const Colour a = before.mean(feet.x0, feet.y0, feet.x1, feet.y1);
    const Colour b = after.mean(feet.x0, feet.y0, feet.x1, feet.y1);
    EXPECT_GT(distance(a, b), 0.05f) << "the frames differ where the ball was";
}

// One run with --shot draws only its shot frames and plays the others: each of its pictures, and
// the texts listed with it, are those of a run that drew every frame up to that one. The flight
// holds the trail, particles, the moving camera and the HUD; the loading screen its own scene.
TEST(WindowProgram, ShotsOfOneRunShowWhatRunsThatDrawEveryFrameShow) {
    const std::string size = " --width 360 --height 640";
    const std::string kick = " --tap " + std::to_string(kLoadingFrames + 10) + ":180,370";
    const std::string shots = window_test::tempFile("shots");
    std::filesystem::create_directories(shots);
    bool noDisplay = false;
    const auto r = window_test::runOnDisplay("--shot 99:" + shots + "/loading.png --shot " +
                                                 std::to_string(kLoadingFrames + 149) + ":" + shots +
                                                 "/flight.png" + size + kick,
                                             noDisplay);
    if (noDisplay) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const struct {
        const char* name;
        std::string drawnEveryFrame;
    } moments[] = {{"loading", "--frames 100"}, {"flight", mainSceneFrames(150) + kick}};
    auto read = [](const std::string& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        const std::string texts = window_test::tempFile("texts");
        Picture every, shot;
        SHOOT(m.drawnEveryFrame + size + " --text-map " + texts, every);
        const std::string file = shots + "/" + m.name + ".png";
        ASSERT_TRUE(window_test::loadPicture(file, shot)) << file;
        expectLooksAlike(shot, every);
        EXPECT_FALSE(read(texts).empty());
        EXPECT_EQ(read(file + ".texts"), read(texts));
        std::filesystem::remove(texts);
    }
    std::filesystem::remove_all(shots);
}

// A scripted key takes the player's road: P pressed in the menu pauses the game, and the pause
// window is drawn over it, which it was not a moment before.
TEST(WindowProgram, AScriptedKeyPausesTheGameOverTheMenu) {
    const std::string shots = window_test::tempFile("shots");
    std::filesystem::create_directories(shots);
    const int key = kLoadingFrames + 60;
    bool noDisplay = false;
    const auto r = window_test::runOnDisplay(
        "--width 360 --height 640 --key " + std::to_string(key) + ":P --shot " + std::to_string(key - 1) +
            ":" + shots + "/before.png --shot " + std::to_string(key + 20) + ":" + shots + "/after.png",
        noDisplay);
    if (noDisplay) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto read = [](const std::string& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(shots + "/before.png.texts").find("ImgPauseWindow"), std::string::npos);
    EXPECT_NE(read(shots + "/after.png.texts").find("ImgPauseWindow"), std::string::npos);
    std::filesystem::remove_all(shots);
}

// The store, driven by scripted taps and drags as a player would: 30 frames into the menu the
// store button, the store open a second later.
const std::string kOpenStore = " --tap " + std::to_string(kLoadingFrames + 30) + ":190,170";
// A quick swipe to the left across the store's grid: 300 pixels in six frames.
const std::string kSwipeLeft = "600,1000:550,1000:500,1000:450,1000:400,1000:350,1000:300,1000";
std::string at(int mainFrame, const char* what) {
    return " " + std::string(what) + " " + std::to_string(kLoadingFrames + mainFrame) + ":";
}

TEST(WindowStore, ASwipeTurnsTheKickersToTheirSecondPageAndShowsCharacterSix) {
    Picture p;
    SHOOT(mainSceneFrames(180) + kOpenStore + at(130, "--drag") + kSwipeLeft, p);
    // The second page dot lit, the first dimmed; the level note above the banner.
    const Colour second = p.mean(374, 506, 386, 518), first = p.mean(334, 506, 346, 518);
    EXPECT_GT(second.r + second.g + second.b, 2.7f);
    EXPECT_LT(first.r + first.g + first.b, 1.8f);
    int note = 0;
    for (int y = 1064; y < 1160; ++y)
        for (int x = 110; x < 610; ++x) {
            const Colour c = p.at(x, y);
            note += c.r > 0.85f && c.g > 0.7f && c.b < 0.5f;
        }
    EXPECT_GT(note, 800) << "gold letters";
    // Character 6 on the pitch: an orange shirt where the kicker stands.
    const Found shirt =
        find(p, [](Colour c) { return c.r > 0.85f && c.g > 0.35f && c.g < 0.65f && c.b < 0.2f; });
    EXPECT_GT(shirt.count, 2000);
    EXPECT_GT(shirt.meanY, 520);
    EXPECT_LT(shirt.meanY, 900);
}

// With 5000 gold saved: the ball tab, a swipe to ball 6, BUY, OK, back to the menu and a kick.
// The purchase is saved, and the striped ball flies in the run.
TEST(WindowStore, ABallBoughtInTheStoreIsTheOneKickedInTheNextRun) {
    const std::string save = window_test::tempFile("save");
    {
        ls::SqlitePreferences prefs(save);
        prefs.setInt("Gold", 5000);
    }
    Picture p;
    SHOOT(mainSceneFrames(400) + " --save-dir " + save + kOpenStore + at(100, "--tap") + "530,1138" +
              at(130, "--drag") + kSwipeLeft + at(175, "--tap") + "360,168" + at(200, "--tap") + "360,450" +
              at(220, "--tap") + "656,1226" + at(300, "--tap") + "360,740",
          p);
    {
        ls::SqlitePreferences prefs(save);
        EXPECT_EQ(prefs.getInt("Ball6"), 1);
        EXPECT_EQ(prefs.getInt("curBall"), 6);
        EXPECT_EQ(prefs.getInt("Gold"), 2000);
    }
    std::filesystem::remove_all(save);
    const Found stripes = find(p, [](Colour c) { return c.r > 0.7f && c.g < 0.35f && c.b > 0.35f; });
    EXPECT_GT(stripes.count, 300) << "the magenta stripes of ball 6 in flight";
}

// Six taps on the power card buy six levels; the sixth opens a free offer, and the card shows the
// advertisement icon and the green "FREE" where its price stood, while the bounce card still
// shows its gold price.
TEST(WindowMenu, TheSixthPurchaseTurnsThePowerCardToAFreeOffer) {
    const std::filesystem::path save = window_test::tempFile("save");
    {
        ls::SqlitePreferences prefs(save);
        prefs.setInt("Gold", 20000);
    }
    std::string taps;
    for (int i = 0; i < 6; ++i)
        taps += " --tap " + std::to_string(kLoadingFrames + 110 + 10 * i) + ":130,354";
    Picture p;
    SHOOT(mainSceneFrames(180) + " --save-dir " + save.string() + taps, p);
    ASSERT_EQ(p.width, 720);
    // The price row of a card: 968 to 1032 from the top, right of its icon.
    auto freeGreen = [&](int x0) {
        int n = 0;
        for (int y = 968; y < 1032; ++y)
            for (int x = x0; x < x0 + 116; ++x) {
                const Colour c = p.at(x, y);
                n += c.g > 0.85f && c.r < 0.6f && c.b < 0.6f;
            }
        return n;
    };
    EXPECT_GT(freeGreen(102), 300) << "the power card offers its next level for free";
    EXPECT_LT(freeGreen(332), 20) << "the bounce card still shows its price";
    {
        ls::SqlitePreferences prefs(save);
        EXPECT_EQ(prefs.getInt("PowerLv"), 7);
        EXPECT_EQ(prefs.getInt("powerADSCD"), 2);
        EXPECT_EQ(prefs.getInt("Gold"), 20000 - 500 - 640 - 800 - 980 - 1180 - 1400);
    }
    std::filesystem::remove_all(save);
}

// The menu's SPIN, the wheel's watch-ad button, the advertisement watched to its end, the 3 s
// spin, OK on the reward: the wheel rests with the sector of the prize paid under the pointer.
TEST(WindowLuckDraw, TheWheelStopsOnThePrizeItPays) {
    const std::string save = window_test::tempFile("save");
    Picture p;
    SHOOT(mainSceneFrames(729) + " --save-dir " + save + at(30, "--tap") + "530,170" + at(129, "--tap") +
              "360,175" + at(704, "--tap") + "360,450",
          p);
    int gold = 0;
    {
        ls::SqlitePreferences prefs(save);
        gold = prefs.getInt("Gold");
    }
    std::filesystem::remove_all(save);
    const int prize = gold - 500;
    // The sectors' colours: 43 and 800 red, 566 and 399 blue, 1000 and 100 green, the balls amber.
    const Colour under = p.mean(340, 395, 380, 410);
    switch (prize) {
        case 43:
        case 800:
            EXPECT_GT(under.r, under.g + 0.3f) << prize;
            break;
        case 566:
        case 399:
            EXPECT_GT(under.b, under.r + 0.3f) << prize;
            break;
        case 1000:
        case 100:
            EXPECT_GT(under.g, under.r + 0.3f) << prize;
            break;
        case 0:
            EXPECT_GT(under.r, 0.8f);
            EXPECT_GT(under.g, 0.5f);
            EXPECT_LT(under.b, 0.3f);
            break;
        default:
            ADD_FAILURE() << "paid " << prize << ", which no sector holds";
    }
}

// The wheel at the four window shapes people play on: the whole disc on the game's screen and
// round, every sector's prize (white letters or the white ball) in the middle of its sector,
// nothing of them out beyond the rim or in against the hub. The disc is found by its blue and
// green sectors, which span 22.5 to 67.5 degrees off the axes: their extent is 0.924 of the
// radius each way.
TEST(WindowLuckDraw, ThePrizesSitInTheirSectorsAtEveryWindowShape) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{720, 1280}, Shape{1080, 1920}, Shape{1280, 720}, Shape{800, 600}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        // The game's portrait screen in the window, and the menu's SPIN on it.
        const int sw = std::min(shape.width, shape.height * 9 / 16),
                  sh = std::min(shape.height, shape.width * 16 / 9);
        const int left = (shape.width - sw) / 2, top = (shape.height - sh) / 2;
        const std::string save = window_test::tempFile("save"), file = window_test::tempFile("shot");
        bool noDisplay = false;
        // On a display that holds the tallest window at its own size.
        const auto run = window_test::runOnDisplay(
            pictureArguments(mainSceneFrames(110) + " --save-dir " + save + " --width " +
                                 std::to_string(shape.width) + " --height " + std::to_string(shape.height) +
                                 at(30, "--tap") + std::to_string(530 * sw / 720) + "," +
                                 std::to_string(170 * sh / 1280),
                             file),
            noDisplay, "2000x2000");
        std::filesystem::remove_all(save);
        if (noDisplay) GTEST_SKIP() << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Picture p;
        ASSERT_TRUE(window_test::loadPicture(file, p)) << file;
        std::filesystem::remove(file);
        std::filesystem::remove(file + ".texts");
        ASSERT_EQ(p.width, shape.width);
        ASSERT_EQ(p.height, shape.height);
        auto sector = [](Colour c) {
            return (c.b > 0.8f && c.r < 0.35f && c.g < 0.6f) || (c.g > 0.5f && c.r < 0.3f && c.b < 0.5f);
        };
        int x0 = p.width, x1 = -1, y0 = p.height, y1 = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (sector(p.at(x, y))) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "no wheel";
        const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, r = (x1 - x0) / 2.0 / 0.924;
        EXPECT_NEAR(y1 - y0, x1 - x0, 0.03 * (x1 - x0)) << "round";
        EXPECT_GT(2 * r, 0.6 * sw);
        EXPECT_GE(cx - r, left);
        EXPECT_LE(cx + r, left + sw);
        EXPECT_GE(cy - r, top);
        EXPECT_LE(cy + r, top + sh);
        // White pixels by sector (0 at the top, clockwise) and by distance from the centre.
        int middle[8] = {}, hub = 0, outside = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Colour c = p.at(x, y);
                if (c.r < 0.92f || c.g < 0.92f || c.b < 0.92f) continue;
                const double dx = x - cx, dy = cy - y, d = std::sqrt(dx * dx + dy * dy) / r;
                const double clockwise = std::fmod(std::atan2(dx, dy) * 180.0 / M_PI + 360.0, 360.0);
                const int k = static_cast<int>(std::lround(clockwise / 45.0)) % 8;
                const bool central =
                    std::abs(clockwise - k * 45.0) < 15.0 || std::abs(clockwise - k * 45.0) > 345.0;
                if (central && d > 0.45 && d < 0.85) ++middle[k];
                if (central && d > 0.2 && d < 0.3) ++hub;
                // The pointer stands over the rim at the top.
                if (d > 1.04 && d < 1.25 && std::abs(dx) > 0.45 * r) ++outside;
            }
        for (int k = 0; k < 8; ++k) EXPECT_GT(middle[k], 0.004 * r * r) << "sector " << k;
        EXPECT_LT(hub, 0.002 * r * r);
        EXPECT_LT(outside, 0.002 * r * r);
    }
}

// The prize window of the lucky spin is interface only, over an opaque background: panels,
// buttons, a coin, texts with outlines and shadows, the advertisement banner. It is compared with
// the picture the interface gave when it was drawn one quad at a time, each sprite and text from
// a texture of its own (tests/window/reference/lucky-spin-prize.png, the --screenshot of these
// arguments then). Batching, the atlas and its mipmaps must leave it as a person sees it: a
// fraction of a step of colour on average, and no more than a few scattered pixels visibly
// different. A change meant to alter the window's look replaces the reference.
TEST(WindowUi, TheLuckySpinPrizeLooksAsItDidWhenEachQuadWasDrawnOnItsOwn) {
    const std::string save = window_test::tempFile("save");
    Picture shot, reference;
    SHOOT_EVERY_FRAME(mainSceneFrames(729) + " --save-dir " + save + at(30, "--tap") + "530,170" +
                          at(129, "--tap") + "360,175",
                      shot);
    std::filesystem::remove_all(save);
    ASSERT_TRUE(window_test::loadPicture(
        testing_support::sourceDir() + "/tests/window/reference/lucky-spin-prize.png", reference));
    expectLooksAlike(shot, reference);
}

TEST(WindowProgram, WithoutADisplayItSaysSoOnOneLineAndSuggestsHeadless) {
    const char* environments[] = {
        // Nothing at all: SDL on its own would fall back to drawing offscreen, unseen.
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
        // SDL's X11 driver with no X server to talk to.
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ",
    };
    for (const char* env : environments) {
        const auto r = window_test::runCommand(env + testing_support::longshotBinary() + " " +
                                               window_test::testSceneArguments());
        EXPECT_NE(r.exitCode, 0) << env;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << env << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << env << r.output;
    }
}

TEST(WindowProgram, ScreenshotErrorsAreReported) {
    bool noDisplay = false;
    const auto unwritable = window_test::runOnDisplay(
        window_test::testSceneArguments() + " --frames 1 --screenshot /nonexistent-folder/shot.png",
        noDisplay);
    if (noDisplay) GTEST_SKIP() << "no display: " << unwritable.output;
    EXPECT_NE(unwritable.exitCode, 0);
    EXPECT_NE(unwritable.output.find("/nonexistent-folder/shot.png"), std::string::npos) << unwritable.output;

    const auto noFrames = window_test::runOnDisplay(
        window_test::testSceneArguments() + " --screenshot /tmp/unused.png", noDisplay);
    EXPECT_NE(noFrames.exitCode, 0);
    EXPECT_NE(noFrames.output.find("--frames"), std::string::npos) << noFrames.output;
}

}  // namespace
