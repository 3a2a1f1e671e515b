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
#include "platform/physics/Rigidbody.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Screenshot.h"
#include "progress/UIController.h"

namespace {

// Menu and Flight are the table's first rows (a flight kicked from under the menu's cards); the
// rest are the moments a player sees: a flight started from the menu's button, a Superb kick's
// slow motion, a penalty kick waiting for its stroke, the store.
enum class Moment { Menu, Flight, PlayerFlight, Superb, Penalty, Store };

// From the menu on screen: the scene loaded and its first uploads and texts drawn.
void openMenu(game::Game& g, ls::Window& window) {
    g.host().loadScene("0");
    bench::drawFrames(g, window, 5);
}

ls::Node* findTagged(ls::Node& n, const std::string& tag) {
    if (n.activeInHierarchy() && n.compareTag(tag)) return &n;
    for (int i = 0; i < n.childCount(); ++i)
        if (ls::Node* found = findTagged(*n.child(i), tag)) return found;
    return nullptr;
}

// Brings the scene from the menu to the moment, drawing every frame on the way.
void reach(game::Game& g, ls::Window& window, Moment moment) {
    openMenu(g, window);
    game::UIMenuWindow* menu =
        game::UIController::instance ? game::UIController::instance->uiMenuWindow() : nullptr;
    game::Player* player = game::Player::instance.get();
    if (!menu || !player) return;
    switch (moment) {
        case Moment::Menu:
            return;
        case Moment::Flight:
            bench::kickAndFly(g, window);
            return;
        case Moment::PlayerFlight:
        case Moment::Penalty:
            menu->setPowerLv(10);
            player->arrow->setEulerAngles(ls::Vec3(0, 20, 0));
            menu->StartGame();
            bench::drawFrames(g, window, 150);
            break;
        case Moment::Superb:
            menu->setPowerLv(10);
            player->arrow->setEulerAngles(ls::Vec3(0, 0, 0));
            menu->StartGame();
            // Into the slow motion, which lasts the timed frames.
            bench::drawFrames(g, window, 50);
            return;
        case Moment::Store:
            menu->Shopping();
            bench::drawFrames(g, window, 60);
            return;
    }
    if (moment != Moment::Penalty) return;
    // The ball brought to rest on the nearest pitch: the stop test turns the run into a penalty
    // kick, and the camera moves to the goal.
    ls::Node* pitch = nullptr;
    for (auto& root : g.host().scene().roots())
        if (!pitch) pitch = findTagged(*root, "Pitches");
    if (!pitch || !player->my_Rigibody) return;
    player->my_Rigibody->teleport(pitch->position() + ls::Vec3(3, 0.36f, -6), ls::Quat(1, 0, 0, 0));
    player->my_Rigibody->setVelocity(ls::Vec3(0));
    player->my_Rigibody->setAngularVelocity(ls::Vec3(0));
    bench::drawFrames(g, window, 300);
}

void frames(benchmark::State& state, const std::string& assetDir, Moment moment, bool fullDetail = false,
            bool plainLook = false, bool counting = false) {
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
        auto* gl = dynamic_cast<ls::GlRenderer*>(g.renderer());
        if (gl) gl->setPlainLook(plainLook);
        if (gl) gl->setCounting(counting);
        auto start = [&] { reach(g, *window, moment); };
        start();
        // A moment passes: a flight ends, a slow motion runs out. Start it again before that
        // (untimed, and its CPU time not counted either).
        const int kFramesPerStart = moment == Moment::Superb ? 60 : 240;
        int framesLeft = kFramesPerStart;
        double draws = 0, batches = 0, triangles = 0, culled = 0;
        ls::GlRenderer::FrameCounts sum;
        double cpu = 0, mainCpu = 0;
        // BENCH_SHOT=FILE keeps a picture of the moment as it is timed, to judge what is measured.
        if (const char* shot = std::getenv("BENCH_SHOT"); shot && gl) {
            g.host().frame(1.0 / 60);
            ls::Renderer::Image image;
            if (gl->readFrame(image)) ls::writePng(shot, image);
            window->swap();
        }
        for (auto _ : state) {
            if (moment != Moment::Menu && moment != Moment::Store && --framesLeft < 0) {
                state.PauseTiming();
                start();
                framesLeft = kFramesPerStart;
                state.ResumeTiming();
            }
            const double c0 = bench::processSeconds(), m0 = bench::threadSeconds();
            g.host().frame(1.0 / 60);
            window->swap();
            // The software rasteriser works behind the calls; count a frame once it is drawn.
            glFinish();
            cpu += bench::processSeconds() - c0;
            mainCpu += bench::threadSeconds() - m0;
            if (gl) {
                draws += gl->meshStats().draws;
                batches += gl->meshStats().batches;
                triangles += gl->meshStats().triangles;
                culled += gl->meshStats().culled;
                const ls::GlRenderer::FrameCounts c = gl->frameCounts();
                sum.shadowPixels += c.shadowPixels;
                sum.worldPixels += c.worldPixels;
                sum.smoothPixels += c.smoothPixels;
                sum.uiPixels += c.uiPixels;
                sum.shadowMs += c.shadowMs;
                sum.worldMs += c.worldMs;
                sum.smoothMs += c.smoothMs;
                sum.uiMs += c.uiMs;
            }
        }
        const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["cpu_ms"] = 1000 * cpu / n;
        // Of which the game's own thread: the game, the GL calls, and the vertices the rasteriser
        // transforms and sorts into tiles on the calling thread before its own threads shade them.
        state.counters["main_ms"] = 1000 * mainCpu / n;
        state.counters["draws"] = draws / n;
        // The instanced draw calls the meshes took.
        state.counters["batches"] = batches / n;
        state.counters["triangles"] = triangles / n;
        state.counters["culled"] = culled / n;
        if (counting) {
            // Pixels shaded per pixel of the game's screen, what the fragment work is made of
            // (the shadow map's texels are counted in screens too), and each pass's wall time.
            const double screen = static_cast<double>(g.host().screen().width) * g.host().screen().height;
            state.counters["overdraw"] = (sum.worldPixels + sum.smoothPixels + sum.uiPixels) / n / screen;
            state.counters["overdraw_world"] = sum.worldPixels / n / screen;
            state.counters["overdraw_ui"] = sum.uiPixels / n / screen;
            state.counters["shadow_texels"] = sum.shadowPixels / n / screen;
            state.counters["shadow_ms"] = sum.shadowMs / n;
            state.counters["world_ms"] = sum.worldMs / n;
            state.counters["smooth_ms"] = sum.smoothMs / n;
            state.counters["ui_ms"] = sum.uiMs / n;
            state.counters["screen_w"] = g.host().screen().width;
            state.counters["screen_h"] = g.host().screen().height;
        }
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

// The moments of the look's table at 720 x 1280: frames per second and CPU per frame as the
// player gets them (BM_Look), and the same frames counted (BM_LookCounts): draws, batches,
// triangles, overdraw (fragments that passed the depth test per screen pixel, the world's and the
// interface's), the shadow map's texels and each pass's time, the rasteriser drained between
// passes, which slows the counted frames. Run with LP_NUM_THREADS=2 for the row.
void BM_Look(benchmark::State& state, Moment moment) { frames(state, LONGSHOT_ASSET_DIR, moment); }
void BM_LookCounts(benchmark::State& state, Moment moment) {
    frames(state, LONGSHOT_ASSET_DIR, moment, false, false, true);
}
#define LOOK_MOMENT(name, moment)                                                           \
    BENCHMARK_CAPTURE(BM_Look, name, moment)->Unit(benchmark::kMillisecond)->UseRealTime(); \
    BENCHMARK_CAPTURE(BM_LookCounts, name, moment)->Unit(benchmark::kMillisecond)->UseRealTime()
LOOK_MOMENT(Menu, Moment::Menu);
LOOK_MOMENT(Flight, Moment::PlayerFlight);
LOOK_MOMENT(Superb, Moment::Superb);
LOOK_MOMENT(Penalty, Moment::Penalty);
LOOK_MOMENT(Store, Moment::Store);

// The window tests' scene: ground, ball, box, a trail, particles and a canvas.
void BM_TestSceneFrame(benchmark::State& state) {
    frames(state, LONGSHOT_ASSET_DIR "/../tests/window/assets", Moment::Menu);
}
BENCHMARK(BM_TestSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
