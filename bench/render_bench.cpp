// Frames per second of a scene drawn by the OpenGL renderer at 720 x 1280, on whatever GL the
// machine has: Mesa's software rasteriser under Xvfb or SDL's offscreen driver on a server.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/Game.h"
#include "platform/app/Window.h"

namespace {

void frames(benchmark::State& state, const std::string& assetDir) {
    // No display: SDL's offscreen driver renders through EGL without an X server.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<ls::Window> window;
    try {
        window = std::make_unique<ls::Window>(ls::WindowOptions{720, 1280, "Longshot bench"});
    } catch (const ls::WindowError& e) {
        state.SkipWithError((std::string("no window: ") + e.what()).c_str());
        return;
    }
    game::GameOptions opts;
    opts.assetDir = assetDir;
    opts.screenWidth = window->drawableSize().width;
    opts.screenHeight = window->drawableSize().height;
    opts.glRenderer = true;
    opts.inMemoryPrefs = true;  // a benchmark never touches the player's saves
    opts.manualAdClock = true;
    {
        game::Game g(opts);
        g.host().loadScene("0");
        for (int i = 0; i < 5; ++i) g.host().frame(1.0 / 60);  // first uploads and texts
        for (auto _ : state) {
            g.host().frame(1.0 / 60);
            window->swap();
            // The software rasteriser works behind the calls; count a frame once it is drawn.
            glFinish();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["width"] = window->drawableSize().width;
        state.counters["height"] = window->drawableSize().height;
    }
    window.reset();
}

void BM_MainSceneFrame(benchmark::State& state) { frames(state, LONGSHOT_ASSET_DIR); }
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window tests' scene: ground, ball, box, a trail, particles and a canvas.
void BM_TestSceneFrame(benchmark::State& state) {
    frames(state, LONGSHOT_ASSET_DIR "/../tests/window/assets");
}
BENCHMARK(BM_TestSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
