// Escape (and a controller's east button) on the real main scene: each window and screen goes
// back the way its own close or back button goes, a run pauses, and the menu asks before the
// game quits.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "match/Player.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIMenuWindow.h"
#include "menu/UISettlementWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "progress/MainSceneFixture.h"
#include "progress/UILevelUpWindow.h"
#include "store/UIEvaluateWinodw.h"
#include "support/SdlEvents.h"

namespace progress_test {
namespace {

using testing_support::controllerButtonDown;
using testing_support::keyDown;

class Escape : public MainScene {
public:
    // The table's set-ups reach the scene through these.
    using MainScene::game;
    using MainScene::window;

    void fresh() {
        game::UIController::lastLv = 0;
        game::UIController::curTim = 0;
        make();
        start();
        // The offline offer the menu opens a second into the scene, when there is any.
        game().seconds(1.5);
        if (shown("ImgWatchADSWindow")) window<game::UIWatchADSWindow>("ImgWatchADSWindow").CloseWindow(0);
        game().frames(2);
    }
    bool press(const SDL_Event& e) {
        const bool spent = game().game().handleEvent(e);
        game().frames(2);
        return spent;
    }
};

// Where the player is, and what one press of Escape (or the east button) leaves on screen.
TEST_F(Escape, EachWindowAndScreenGoesBackAsItsOwnButtonDoes) {
    struct Case {
        const char* where;
        std::function<void(Escape&)> open;
        const char* shownBefore;
        SDL_Event press;
        // What the press leaves: shown and hidden paths below UIRoot, after the screens' closing.
        const char* shownAfter;
        const char* hiddenAfter;
        bool paused;
    };
    const Case cases[] = {
        {"the main menu asks whether to quit", [](Escape&) {}, "ImgMenuWindow", keyDown(SDLK_ESCAPE),
         "ImgQuitWindow", "ImgPauseWindow", false},
        {"the quit question: stay", [](Escape& t) { t.press(keyDown(SDLK_ESCAPE)); }, "ImgQuitWindow",
         keyDown(SDLK_ESCAPE), "ImgMenuWindow", "ImgQuitWindow", false},
        {"the settings panel closes first",
         [](Escape& t) { t.window<game::UIMenuWindow>("ImgMenuWindow").SetSetting(); }, "ImgMenuWindow",
         keyDown(SDLK_ESCAPE), "ImgMenuWindow", "ImgQuitWindow", false},
        {"the store goes back to the menu",
         [](Escape& t) {
             t.window<game::UIMenuWindow>("ImgMenuWindow").Shopping();
             t.game().seconds(1.05);
         },
         "ImgStoreWindow", controllerButtonDown(SDL_CONTROLLER_BUTTON_B), "ImgMenuWindow", "ImgStoreWindow",
         false},
        {"the luck draw goes back to the menu",
         [](Escape& t) {
             t.window<game::UIMenuWindow>("ImgMenuWindow").LuckDraw();
             t.game().seconds(1.05);
         },
         "ImgLuckDrawWindow", keyDown(SDLK_ESCAPE), "ImgMenuWindow", "ImgLuckDrawWindow", false},
        {"the level-up window closes",
         [](Escape& t) { t.window<game::UILevelUpWindow>("ImgLevelUpWindow").OpenWindow(); },
         "ImgLevelUpWindow", keyDown(SDLK_ESCAPE), "ImgMenuWindow", "ImgLevelUpWindow", false},
        {"the reward window closes",
         [](Escape& t) { t.window<game::UIGetRardWindow>("ImgGetRardWindow").OpenWindow(); },
         "ImgGetRardWindow", controllerButtonDown(SDL_CONTROLLER_BUTTON_B), "ImgMenuWindow",
         "ImgGetRardWindow", false},
        {"the advertisement offer closes",
         [](Escape& t) { t.window<game::UIWatchADSWindow>("ImgWatchADSWindow").OpenWindow(); },
         "ImgWatchADSWindow", keyDown(SDLK_ESCAPE), "ImgMenuWindow", "ImgWatchADSWindow", false},
        {"the rating prompt closes",
         [](Escape& t) { t.window<game::UIEvaluateWinodw>("ImgEvaluateWinodw").OpenWindow(); },
         "ImgEvaluateWinodw", keyDown(SDLK_ESCAPE), "ImgMenuWindow", "ImgEvaluateWinodw", false},
        {"the window on top closes, the one below stays",
         [](Escape& t) {
             t.window<game::UIGetRardWindow>("ImgGetRardWindow").OpenWindow();
             t.window<game::UILevelUpWindow>("ImgLevelUpWindow").OpenWindow();
         },
         "ImgLevelUpWindow", keyDown(SDLK_ESCAPE), "ImgGetRardWindow", "ImgLevelUpWindow", false},
        {"a flight pauses",
         [](Escape& t) {
             t.window<game::UIMenuWindow>("ImgMenuWindow").StartGame();
             t.game().seconds(1.0);
         },
         "ImgGameWindow", keyDown(SDLK_ESCAPE), "ImgPauseWindow", "ImgQuitWindow", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        fresh();
        c.open(*this);
        game().frames(2);
        ASSERT_TRUE(shown(c.shownBefore));
        EXPECT_TRUE(press(c.press)) << "the press also went on to tap";
        EXPECT_EQ(game().game().paused(), c.paused);
        if (!c.paused) game().seconds(1.05);
        EXPECT_TRUE(shown(c.shownAfter));
        EXPECT_FALSE(shown(c.hiddenAfter));
        EXPECT_FALSE(game().host().quitRequested());
    }
}

// Going back is one step a press: the settings panel closes without asking to quit, a screen
// on its way out takes no second press, and a paused flight plays on with Escape.
TEST_F(Escape, OneStepAPress) {
    fresh();
    auto& menu = window<game::UIMenuWindow>("ImgMenuWindow");
    menu.SetSetting();
    game().frames(2);
    press(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(menu.openSetting());
    EXPECT_FALSE(shown("ImgQuitWindow"));

    menu.Shopping();
    game().seconds(1.05);
    press(keyDown(SDLK_ESCAPE));
    press(keyDown(SDLK_ESCAPE));
    game().seconds(1.05);
    EXPECT_TRUE(shown("ImgMenuWindow"));
    EXPECT_FALSE(shown("ImgStoreWindow"));
    EXPECT_FALSE(shown("ImgQuitWindow")) << "the second press reached the menu";
    // The store comes again and goes back again.
    menu.Shopping();
    game().seconds(1.05);
    press(keyDown(SDLK_ESCAPE));
    game().seconds(1.05);
    EXPECT_TRUE(shown("ImgMenuWindow"));

    menu.StartGame();
    game().seconds(1.0);
    press(keyDown(SDLK_ESCAPE));
    ASSERT_TRUE(game().game().paused());
    const double time = game().host().time().time();
    press(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(game().game().paused());
    game().frames(1);
    EXPECT_GT(game().host().time().time(), time);
    EXPECT_FALSE(shown("ImgQuitWindow"));
}

// A full-screen advertisement takes no Escape or Enter meant for the game below it: nothing
// closes, pauses or quits under the ad, and Escape goes back again once it has gone.
TEST_F(Escape, AnAdvertisementOnShowKeepsTheKeysFromTheGameBelow) {
    options.settings.adNetwork.loadDelaySeconds = 0.5;
    options.settings.adNetwork.showSeconds = 1.0;
    options.settings.adNetwork.headlessUser = ls::AdUserPolicy::Watch;
    fresh();
    auto& offer = window<game::UIWatchADSWindow>("ImgWatchADSWindow");
    offer.GetADS(game::WatchADS::Gold, 0);
    game().seconds(1.0);
    ASSERT_TRUE(shown("ImgWatchADSWindow/ImgGold"));
    node("ImgWatchADSWindow/ImgGold/BtnWatch")->get<ls::Button>()->click();
    game().frames(2);
    ASSERT_TRUE(game().game().adNetwork().coversScreen());
    for (const SDL_Event& e :
         {keyDown(SDLK_ESCAPE), controllerButtonDown(SDL_CONTROLLER_BUTTON_B), keyDown(SDLK_RETURN)}) {
        EXPECT_TRUE(press(e));
        EXPECT_FALSE(game().game().paused());
        EXPECT_FALSE(shown("ImgQuitWindow"));
        EXPECT_FALSE(game().host().quitRequested());
    }
    ASSERT_TRUE(game().until([&] { return !game().game().adNetwork().coversScreen(); }, 5));
    game().seconds(1.5);
    if (shown("ImgWatchADSWindow")) press(keyDown(SDLK_ESCAPE));
    if (shown("ImgGetRardWindow")) press(keyDown(SDLK_ESCAPE));
    game().seconds(1.05);
    press(keyDown(SDLK_ESCAPE));
    EXPECT_TRUE(shown("ImgQuitWindow"));
}

// The settlement has no close button: Escape takes its claim once the claim shows, and not before.
TEST_F(Escape, TheSettlementTakesItsClaimOnceItShows) {
    fresh();
    auto& settlement = window<game::UISettlementWindow>("ImgSettlementWindow");
    settlement.OpenWindow();
    game().frames(2);
    ASSERT_FALSE(shown("ImgSettlementWindow/ImgBackGround/BtnClaim"));
    press(keyDown(SDLK_ESCAPE));
    EXPECT_TRUE(shown("ImgSettlementWindow"));
    EXPECT_FALSE(shown("ImgQuitWindow"));
    game().seconds(1.6);
    ASSERT_TRUE(shown("ImgSettlementWindow/ImgBackGround/BtnClaim"));
    const int claims = node("ImgSettlementWindow/ImgBackGround/BtnClaim")->get<ls::Button>()->clicks();
    press(keyDown(SDLK_ESCAPE));
    EXPECT_EQ(node("ImgSettlementWindow/ImgBackGround/BtnClaim")->get<ls::Button>()->clicks(), claims + 1);
}

// The quit question: Escape or the east button stays, Quit (Enter, the south button or its
// button) ends the game with the last running moment saved, so the next launch's offline
// earnings count from the moment it closed.
TEST_F(Escape, QuitAsksFirstAndSavesTheMomentItCloses) {
    struct Case {
        const char* how;
        SDL_Event answer;
        bool quits;
    };
    const Case cases[] = {
        {"Escape stays", keyDown(SDLK_ESCAPE), false},
        {"the east button stays", controllerButtonDown(SDL_CONTROLLER_BUTTON_B), false},
        {"Space answers nothing", keyDown(SDLK_SPACE), false},
        {"Alt+Enter answers nothing", keyDown(SDLK_RETURN, KMOD_LALT), false},
        {"Enter quits", keyDown(SDLK_RETURN), true},
        {"the south button quits", controllerButtonDown(SDL_CONTROLLER_BUTTON_A), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        fresh();
        press(keyDown(SDLK_ESCAPE));
        ASSERT_TRUE(shown("ImgQuitWindow"));
        game().clock().advance(30);
        const std::string stamp = std::to_string(ui().curTimeDate());
        press(c.answer);
        EXPECT_EQ(game().host().quitRequested(), c.quits);
        if (c.quits) {
            EXPECT_EQ(prefs().getString("timeDate"), stamp);
        } else {
            // Still playing: the menu is there, and the game still runs.
            const double time = game().host().time().time();
            game().frames(2);
            EXPECT_GT(game().host().time().time(), time);
            EXPECT_TRUE(shown("ImgMenuWindow"));
            // Only the keys that stay close the question.
            const bool stays = c.answer.type != SDL_KEYDOWN || c.answer.key.keysym.sym == SDLK_ESCAPE;
            EXPECT_EQ(shown("ImgQuitWindow"), !stays);
        }
    }
    // The window's own buttons do the same.
    fresh();
    press(keyDown(SDLK_ESCAPE));
    node("ImgQuitWindow/BtnStay")->get<ls::Button>()->click();
    game().frames(2);
    EXPECT_FALSE(shown("ImgQuitWindow"));
    press(keyDown(SDLK_ESCAPE));
    node("ImgQuitWindow/BtnQuit")->get<ls::Button>()->click();
    EXPECT_TRUE(game().host().quitRequested());
}

}  // namespace
}  // namespace progress_test
