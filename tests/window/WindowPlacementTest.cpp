// Where the window opens, F11 and Alt+Enter, and the window's place kept in the settings file
// from one launch to the next.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ProgramRun.h"
#include "platform/app/Settings.h"
#include "platform/app/Window.h"
#include "support/SdlEvents.h"

namespace {

using testing_support::keyEvent;

using ls::DesktopRect;
using ls::WindowOpening;

TEST(WindowPlacement, ASavedPlaceComesBackOnADisplayThatIsThere) {
    // Two side by side, the second one lower and smaller; usable areas.
    const std::vector<DesktopRect> two = {{0, 0, 1920, 1040}, {1920, 200, 1280, 984}};
    struct Case {
        const char* what;
        ls::WindowSize size;
        std::optional<DesktopRect> at;
        std::vector<DesktopRect> displays;
        WindowOpening expected;
    };
    const Case cases[] = {
        {"no place saved: centred", {720, 1280}, std::nullopt, two, {{0, 0, 558, 992}, true}},
        {"fits where it was", {400, 700}, DesktopRect{100, 80, 0, 0}, two, {{100, 80, 400, 700}, false}},
        {"on the second display",
         {400, 700},
         DesktopRect{2000, 300, 0, 0},
         two,
         {{2000, 300, 400, 700}, false}},
        {"hanging off the right",
         {400, 700},
         DesktopRect{3000, 300, 0, 0},
         two,
         {{2800, 300, 400, 700}, false}},
        {"title bar above the top",
         {400, 700},
         DesktopRect{100, -50, 0, 0},
         two,
         {{100, 32, 400, 700}, false}},
        {"on a display unplugged since",
         {400, 700},
         DesktopRect{-2500, 100, 0, 0},
         two,
         {{0, 100, 400, 700}, false}},
        {"too tall for the smaller display it was on",
         {720, 1280},
         DesktopRect{2100, 250, 0, 0},
         two,
         {{2100, 248, 526, 936}, false}},
        {"no displays known", {720, 1280}, DesktopRect{-5, 9, 0, 0}, {}, {{-5, 9, 720, 1280}, false}},
    };
    for (const Case& c : cases) {
        const WindowOpening o = ls::placeWindow(c.size, c.at ? &*c.at : nullptr, c.displays);
        EXPECT_EQ(o, c.expected) << c.what << ": " << o.rect.x << "," << o.rect.y << " " << o.rect.width
                                 << "x" << o.rect.height << (o.centred ? " centred" : "");
    }
}

TEST(Window, F11AndAltEnterSwitchToTheWholeDesktopAndBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ls::WindowOptions options;
    options.width = 300;
    options.height = 500;
    options.hasPosition = true;
    options.x = 40;
    options.y = 60;
    std::unique_ptr<ls::Window> window;
    try {
        window = std::make_unique<ls::Window>(options);
    } catch (const ls::WindowError& e) {
        GTEST_SKIP() << e.what();
    }
    const ls::WindowPlacement opened = window->placement();
    EXPECT_EQ(opened, (ls::WindowPlacement{true, 40, 60, 300, 500, false}));

    // The keys are the window's: neither the press nor the release goes on into the game.
    EXPECT_TRUE(window->handleEvent(keyEvent(SDL_KEYDOWN, SDLK_F11)));
    EXPECT_TRUE(window->takeResized());
    if (!window->fullscreen()) GTEST_SKIP() << "this video driver cannot cover the desktop";
    EXPECT_TRUE(window->handleEvent(keyEvent(SDL_KEYUP, SDLK_F11)));
    // While it covers the desktop, the window's own place is what is kept.
    ls::WindowPlacement covering = opened;
    covering.fullscreen = true;
    EXPECT_EQ(window->placement(), covering);

    // Enter alone is the game's (it kicks); with Alt it switches back.
    EXPECT_FALSE(window->handleEvent(keyEvent(SDL_KEYDOWN, SDLK_RETURN)));
    EXPECT_FALSE(window->handleEvent(keyEvent(SDL_KEYUP, SDLK_RETURN)));
    EXPECT_TRUE(window->fullscreen());
    EXPECT_TRUE(window->handleEvent(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)));
    // Alt let go first: the Enter's release is still the window's.
    EXPECT_TRUE(window->handleEvent(keyEvent(SDL_KEYUP, SDLK_RETURN)));
    EXPECT_FALSE(window->fullscreen());
    EXPECT_FALSE(window->placement().fullscreen);
    // A held key's repeats switch nothing.
    SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDLK_F11);
    repeat.key.repeat = 1;
    EXPECT_TRUE(window->handleEvent(repeat));
    EXPECT_FALSE(window->fullscreen());

    // Moved and resized by the player: the new place is what the next launch gets.
    SDL_SetWindowPosition(window->sdl(), 70, 90);
    SDL_SetWindowSize(window->sdl(), 360, 640);
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.windowID = SDL_GetWindowID(window->sdl());
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    window->handleEvent(moved);
    EXPECT_EQ(window->placement(), (ls::WindowPlacement{true, 70, 90, 360, 640, false}));
}

// The window's place goes into the settings file at quit, beside what the file held, and the
// next launch opens there; a size given on the command line is for its own launch only.
TEST(Window, ItsPlaceIsKeptInTheSettingsFileBetweenLaunches) {
    const std::string settings = window_test::tempFile("placement") + ".json";
    std::ofstream(settings)
        << R"({"packageId": "org.example.kick", "window": {"width": 360, "height": 640}})";
    bool noDisplay = false;
    window_test::RunResult r = window_test::runOnDisplay("--frames 3 --settings " + settings, noDisplay);
    if (noDisplay) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ls::Settings after = ls::loadSettings(settings);
    EXPECT_EQ(after.packageId, "org.example.kick");
    EXPECT_EQ(after.desktop.window.width, 360);
    EXPECT_EQ(after.desktop.window.height, 640);
    EXPECT_TRUE(after.desktop.window.hasPosition);
    EXPECT_FALSE(after.desktop.window.fullscreen);

    r = window_test::runOnDisplay("--frames 3 --width 300 --height 500 --settings " + settings, noDisplay);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    after = ls::loadSettings(settings);
    EXPECT_EQ(after.desktop.window.width, 360);
    EXPECT_EQ(after.desktop.window.height, 640);
    std::filesystem::remove(settings);
}

}  // namespace
