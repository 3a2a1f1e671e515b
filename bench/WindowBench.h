// What the benchmarks that draw through a real GL window share: the window itself, the game's
// options for it, whole-process CPU time and the frames drawn to the end.
#pragma once

#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>

#include "game/Game.h"
#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "platform/app/Window.h"
#include "platform/core/Math.h"
#include "progress/UIController.h"

namespace bench {

// CPU seconds of the whole process, the rasteriser's threads included: on a loaded machine the
// frame rate says more about the neighbours than about us, this does not.
inline double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds of the calling thread alone.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// With no display, SDL's offscreen driver renders through EGL without an X server.
inline void preferOffscreenWithoutDisplay() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// A seeded game on the window's drawable size that never touches the player's saves.
inline game::GameOptions windowGameOptions(ls::Window& window) {
    game::GameOptions opts;
    opts.assetDir = LONGSHOT_ASSET_DIR;
    opts.screenWidth = window.drawableSize().width;
    opts.screenHeight = window.drawableSize().height;
    opts.glRenderer = true;
    opts.inMemoryPrefs = true;
    opts.manualAdClock = true;
    opts.seed = 7;
    return opts;
}

// Frames drawn to the end, as the timed ones are: the rasteriser compiles what a new picture
// needs on its first frames.
inline void drawFrames(game::Game& g, ls::Window& window, int frames) {
    for (int i = 0; i < frames; ++i) {
        g.host().frame(1.0 / 60);
        window.swap();
    }
    glFinish();
}

// A straight, strong kick from the menu already on screen, then frames until the ball is high.
inline void kickAndFly(game::Game& g, ls::Window& window) {
    if (!game::Player::instance || !game::UIController::instance) return;
    game::UIController::instance->uiMenuWindow()->setPowerLv(10);
    game::Player::instance->arrow->setEulerAngles(ls::Vec3(0, 20, 0));
    game::Player::instance->Kick();
    drawFrames(g, window, 90);
}

}  // namespace bench
