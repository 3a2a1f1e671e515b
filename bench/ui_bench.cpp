// What the interface costs a frame at 720 x 1280 on whatever GL the machine has (Mesa's software
// rasteriser under Xvfb, or SDL's offscreen driver): each screen is measured twice in one run,
// once as the player sees it and once with every canvas switched off, so the difference is the
// interface's share of the frame whatever the machine's load. The counters say what the
// interface asked of the driver: quads, the pixels they cover, draw calls and text uploads per
// frame.
//
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 720x1280x24"
//       build/release/longshot_bench --benchmark_filter=BM_Ui --benchmark_min_time=2
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "WindowBench.h"
#include "game/Game.h"
#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "platform/app/Window.h"
#include "platform/core/Node.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "progress/UIController.h"

namespace {

enum class Screen { Menu, Flight, Store, Wheel };

void pressMenuButton(const char* path) {
    auto* menu = game::UIController::instance ? game::UIController::instance->uiMenuWindow() : nullptr;
    ls::Node* n = menu ? menu->node()->find(path) : nullptr;
    if (auto* b = n ? n->get<ls::Button>() : nullptr) b->click();
}

// The screen from a fresh main scene, its first uploads and window animations done.
void open(game::Game& g, ls::Window& window, Screen screen) {
    g.host().loadScene("0");
    bench::drawFrames(g, window, 5);
    switch (screen) {
        case Screen::Menu:
            break;
        case Screen::Flight:
            bench::kickAndFly(g, window);
            return;
        case Screen::Store:
            pressMenuButton("ImgDown/BtnRole");
            break;
        case Screen::Wheel:
            pressMenuButton("ImgDown/BtnLuckDraw");
            break;
    }
    // The store's camera and windows move in for a couple of seconds.
    bench::drawFrames(g, window, 150);
}

void setCanvases(game::Game& g, bool on) {
    std::vector<ls::Canvas*> canvases;
    for (auto& root : g.host().scene().roots()) root->getAllInChildren<ls::Canvas>(canvases, true);
    for (ls::Canvas* c : canvases)
        if (c->enabled() != on) c->setEnabled(on);
}

// One window for every case: opening a second display connection in the same process fails now
// and then under xvfb-run.
ls::Window* sharedWindow() {
    static std::unique_ptr<ls::Window> window = [] {
        bench::preferOffscreenWithoutDisplay();
        try {
            return std::make_unique<ls::Window>(ls::WindowOptions{720, 1280, "Longshot bench"});
        } catch (const ls::WindowError& e) {
            std::fprintf(stderr, "no window: %s\n", e.what());
            return std::unique_ptr<ls::Window>();
        }
    }();
    return window.get();
}

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Each iteration draws the screen twice, as the player sees it and with every canvas switched
// off, so both frames see the same machine; the iteration's time is that of the full frame.
void BM_UiFrame(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    ls::Window* window = sharedWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    game::GameOptions opts = bench::windowGameOptions(*window);
    game::Game g(opts);
    auto* gl = dynamic_cast<ls::GlRenderer*>(g.renderer());
    open(g, *window, screen);
    int framesLeft = 120;
    double cpu = 0, bareCpu = 0, wall = 0, quads = 0, pixels = 0, draws = 0, uploads = 0;
    auto frame = [&] {
        const double c0 = bench::processSeconds();
        g.host().frame(1.0 / 60);
        window->swap();
        // The software rasteriser works behind the calls; count a frame once it is drawn.
        glFinish();
        return bench::processSeconds() - c0;
    };
    for (auto _ : state) {
        // A flight lasts some seconds; start another before it ends.
        if (screen == Screen::Flight && --framesLeft < 0) {
            setCanvases(g, true);
            open(g, *window, screen);
            framesLeft = 120;
        }
        setCanvases(g, true);
        const double w0 = wallSeconds();
        cpu += frame();
        const double seconds = wallSeconds() - w0;
        state.SetIterationTime(seconds);
        wall += seconds;
        if (gl) {
            quads += gl->ui().stats().quads;
            pixels += gl->ui().stats().pixels;
            draws += gl->ui().stats().draws;
            uploads += gl->ui().stats().textUploads;
        }
        setCanvases(g, false);
        bareCpu += frame();
    }
    setCanvases(g, true);
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["fps"] = n / std::max(wall, 1e-9);
    state.counters["cpu_ms"] = 1000 * cpu / n;
    state.counters["bare_cpu_ms"] = 1000 * bareCpu / n;
    state.counters["ui_cpu_ms"] = 1000 * (cpu - bareCpu) / n;
    state.counters["ui_quads"] = quads / n;
    state.counters["ui_pixels"] = pixels / n;
    state.counters["ui_draws"] = draws / n;
    state.counters["ui_uploads"] = uploads / n;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = threads ? std::atof(threads) : 0;
}
// The argument is the screen: the menu, a flight, the store, the prize wheel.
BENCHMARK(BM_UiFrame)->DenseRange(0, 3)->ArgName("screen")->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
