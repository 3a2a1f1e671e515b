// Frames per second of a scene drawn by the OpenGL renderer at 720 x 1280, on whatever GL the
// machine has: Mesa's software rasteriser under Xvfb or SDL's offscreen driver on a server. The
// rasteriser's threads come from LP_NUM_THREADS; scripts/bench runs these with 2 and with the
// default side by side.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "WindowBench.h"
#include "game/Game.h"
#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "platform/app/Window.h"
#include "platform/render/GlRenderer.h"
#include "progress/UIController.h"

namespace {

enum class Moment { Menu, Flight };

// From the menu on screen: the scene loaded and its first uploads and texts drawn.
void openMenu(game::Game& g, ls::Window& window) {
    g.host().loadScene("0");
    bench::drawFrames(g, window, 5);
}

void frames(benchmark::State& state, const std::string& assetDir, Moment moment, bool fullDetail = false,
            bool plainLook = false) {
    bench::preferOffscreenWithoutDisplay();
    std::unique_ptr<ls::Window> window;
    try {
        window = std::make_unique<ls::Window>(ls::WindowOptions{720, 1280, "Longshot bench"});
    } catch (const ls::WindowError& e) {
        state.SkipWithError((std::string("no window: ") + e.what()).c_str());
        return;
    }
    game::GameOptions opts = bench::windowGameOptions(*window);
    opts.assetDir = assetDir;
    opts.fullDetail = fullDetail;
    {
        game::Game g(opts);
        auto start = [&] {
            openMenu(g, *window);
            if (moment == Moment::Flight) bench::kickAndFly(g, *window);
        };
        start();
        int framesLeft = 240;
        double draws = 0, batches = 0, triangles = 0, culled = 0;
        auto* gl = dynamic_cast<ls::GlRenderer*>(g.renderer());
        if (gl) gl->setPlainLook(plainLook);
        double cpu = 0;
        for (auto _ : state) {
            // A flight lasts some seconds; start another before it ends (untimed, and its CPU
            // time not counted either).
            if (moment == Moment::Flight && --framesLeft < 0) {
                state.PauseTiming();
                start();
                framesLeft = 240;
                state.ResumeTiming();
            }
            const double c0 = bench::processSeconds();
            g.host().frame(1.0 / 60);
            window->swap();
            // The software rasteriser works behind the calls; count a frame once it is drawn.
            glFinish();
            cpu += bench::processSeconds() - c0;
            if (gl) {
                draws += gl->meshStats().draws;
                batches += gl->meshStats().batches;
                triangles += gl->meshStats().triangles;
                culled += gl->meshStats().culled;
            }
        }
        const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["cpu_ms"] = 1000 * cpu / n;
        state.counters["draws"] = draws / n;
        // The instanced draw calls the meshes took.
        state.counters["batches"] = batches / n;
        state.counters["triangles"] = triangles / n;
        state.counters["culled"] = culled / n;
        const char* threads = std::getenv("LP_NUM_THREADS");
        state.counters["lp_threads"] = threads ? std::atof(threads) : 0;
    }
    window.reset();
}

void BM_MainSceneFrame(benchmark::State& state) { frames(state, LONGSHOT_ASSET_DIR, Moment::Menu); }
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same menu without blob shadows and text outlines and shadows: what the look costs. Run the
// pair interleaved so both see the same machine: --benchmark_filter='BM_MainSceneFrame'
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true
void BM_MainSceneFramePlainLook(benchmark::State& state) {
    frames(state, LONGSHOT_ASSET_DIR, Moment::Menu, false, true);
}
BENCHMARK(BM_MainSceneFramePlainLook)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main scene with the ball in flight: the row of the table.
void BM_FlightFrame(benchmark::State& state) { frames(state, LONGSHOT_ASSET_DIR, Moment::Flight); }
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlightFramePlainLook(benchmark::State& state) {
    frames(state, LONGSHOT_ASSET_DIR, Moment::Flight, false, true);
}
BENCHMARK(BM_FlightFramePlainLook)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same flight drawn at full detail with nothing culled: what culling and levels of detail save.
void BM_FlightFrameFullDetail(benchmark::State& state) {
    frames(state, LONGSHOT_ASSET_DIR, Moment::Flight, true);
}
BENCHMARK(BM_FlightFrameFullDetail)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window tests' scene: ground, ball, box, a trail, particles and a canvas.
void BM_TestSceneFrame(benchmark::State& state) {
    frames(state, LONGSHOT_ASSET_DIR "/../tests/window/assets", Moment::Menu);
}
BENCHMARK(BM_TestSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
