// Pausing on the real main scene: what pauses the game, what stands still while it is paused,
// the pause window, and the time stamp offline earnings count from.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/JournalSession.h"
#include "progress/MainSceneFixture.h"
#include "support/SdlEvents.h"

namespace progress_test {
namespace {

using testing_support::controllerButtonDown;
using testing_support::keyDown;
using testing_support::windowEvent;

// Losing focus stops the whole game where it stands: game time, physics, every node (the sweeping
// arrow, the kicker's idle animation, tweens) stay as they were over many frames, and the pause
// window shows. Focus coming back leaves it paused until the player plays on.
TEST_F(MainScene, LosingFocusPausesEverythingUntilThePlayerPlaysOn) {
    start();
    game().frames(30);
    ls::Host& host = game().host();
    game().game().handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(game().game().paused());
    const double time = host.time().time();
    const uint64_t steps = host.totalSteps();
    const uint32_t state = ls::stateCheck(host);
    game().frames(120);
    game().game().handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    game().frames(30);
    EXPECT_TRUE(game().game().paused());
    EXPECT_EQ(host.time().time(), time);
    EXPECT_EQ(host.totalSteps(), steps);
    EXPECT_EQ(ls::stateCheck(host), state) << "a node moved while the game was paused";
    EXPECT_TRUE(shown("ImgPauseWindow"));

    // A press the scripted pointer makes while paused is dropped, not kept for later.
    game().input().press({360, 640});
    game().input().release();
    game().frames(2);
    game().game().handleEvent(keyDown(SDLK_SPACE));
    EXPECT_FALSE(game().game().paused());
    EXPECT_FALSE(shown("ImgPauseWindow"));
    game().frames(1);
    EXPECT_GT(host.time().time(), time);
    EXPECT_FALSE(host.input().pointerReleased());
}

// Each way of pausing, and each way of playing on.
TEST_F(MainScene, PauseAndPlayOnByWindowKeyboardAndController) {
    start();
    struct Case {
        const char* what;
        SDL_Event pause, playOn;
    };
    const Case cases[] = {
        {"minimised, then Enter", windowEvent(SDL_WINDOWEVENT_MINIMIZED), keyDown(SDLK_RETURN)},
        {"P, then P", keyDown(SDLK_p), keyDown(SDLK_p)},
        {"Start, then Start", controllerButtonDown(SDL_CONTROLLER_BUTTON_START),
         controllerButtonDown(SDL_CONTROLLER_BUTTON_START)},
        {"focus lost, then the controller's A", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         controllerButtonDown(SDL_CONTROLLER_BUTTON_A)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().game().handleEvent(c.pause);
        EXPECT_TRUE(game().game().paused());
        game().frames(2);
        EXPECT_TRUE(shown("ImgPauseWindow"));
        game().game().handleEvent(c.playOn);
        EXPECT_FALSE(game().game().paused());
        game().frames(1);
        EXPECT_FALSE(shown("ImgPauseWindow"));
    }
    // Keys that do not pause leave the game running.
    game().game().handleEvent(keyDown(SDLK_SPACE));
    EXPECT_FALSE(game().game().paused());
}

// A paused game is still being played as far as offline earnings go: the time stamp keeps up with
// the clock through the pause, so quitting after a long pause is not paid as time away.
TEST_F(MainScene, ThePausedGameKeepsTheOfflineStampUpToDate) {
    make().setFrameTime(3.0);
    start();
    game().game().handleEvent(keyDown(SDLK_p));
    const std::string before = prefs().getString("timeDate");
    for (int i = 0; i < 4; ++i) {
        game().clock().advance(3);
        game().frames(1);
    }
    EXPECT_EQ(prefs().getString("timeDate"), std::to_string(kDefaultStamp + 9)) << "was " << before;
}

// A pause by key, by minimising or by the controller, and the key that ends it, are kept in the
// journal the way the window hands them over: a replay of those events pauses and plays on at the
// same frames and ends in the same state, frame for frame.
TEST_F(MainScene, KeyPausesReplayFromTheirJournalEvents) {
    struct Press {
        int frame;
        SDL_Event event;
    };
    const std::vector<Press> presses = {
        {20, keyDown(SDLK_p)},
        {50, keyDown(SDLK_p)},
        {70, controllerButtonDown(SDL_CONTROLLER_BUTTON_START)},
        {90, keyDown(SDLK_RETURN)},
        {100, windowEvent(SDL_WINDOWEVENT_MINIMIZED)},
        {130, controllerButtonDown(SDL_CONTROLLER_BUTTON_A)},
    };
    constexpr int kFrames = 150;
    std::vector<ls::JournalFrame> journal(kFrames);
    std::vector<bool> pausedAt(kFrames);
    start();
    for (int i = 0; i < kFrames; ++i) {
        for (const Press& p : presses) {
            if (p.frame != i) continue;
            ls::JournalEvent j;
            ASSERT_TRUE(ls::journalEventOf(p.event, j)) << "frame " << i << " is not kept";
            journal[static_cast<size_t>(i)].events.push_back(j);
            game().game().handleEvent(p.event);
        }
        game().frames(1);
        journal[static_cast<size_t>(i)].check = ls::stateCheck(game().host());
        pausedAt[static_cast<size_t>(i)] = game().game().paused();
    }
    ASSERT_TRUE(pausedAt[30] && !pausedAt[60] && pausedAt[80] && pausedAt[110] && !pausedAt[140]);

    game::UIController::lastLv = 0;
    game::UIController::curTim = 0;
    make();
    start();
    for (int i = 0; i < kFrames; ++i) {
        const ls::JournalFrame& f = journal[static_cast<size_t>(i)];
        for (const SDL_Event& e : ls::sdlEventsOf(f, 0)) game().game().handleEvent(e);
        game().frames(1);
        ASSERT_EQ(game().game().paused(), pausedAt[static_cast<size_t>(i)]) << "frame " << i;
        ASSERT_EQ(ls::stateCheck(game().host()), f.check) << "frame " << i;
    }
}

}  // namespace
}  // namespace progress_test
