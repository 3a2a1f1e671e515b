#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/Game.h"
#include "menu/UISettlementWindow.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferencesStore.h"
#include "progress/UIController.h"

namespace {

using Clock = std::chrono::steady_clock;

class ReloadingGame {
public:
    ReloadingGame() : game_(options()) {
        host().loadScene("0");
        host().frame(1.0 / 60);
    }
    ls::Host& host() { return game_.host(); }

    // From the settlement's claim taking effect (the delayed "LoadScence") to the first frame in
    // which the next scene's menu is up: the settlement and the level check of the old scene, the
    // load of scene "0" with its ground and windows, and the start-up of every component of the
    // new scene are all inside. False when the scene lacks what a claim needs.
    [[gnu::noinline]] bool claimToMenu(int& frames) {
        game::UIController* before = game::UIController::instance.get();
        if (!before || !before->uiSettlementWindow()) return false;
        // A Ref: the new controller may well sit where the old one was.
        const ls::Ref<game::UIController> old(before);
        before->uiSettlementWindow()->LoadScence();
        do {
            host().frame(1.0 / 60);
            ++frames;
        } while (old || !game::UIController::instance);
        return true;
    }

private:
    static game::GameOptions options() {
        game::GameOptions o;
        o.input = &input_;
        o.inMemoryPrefs = true;
        o.manualAdClock = true;
        return o;
    }
    static inline ls::ScriptedInput input_;
    game::Game game_;
};

void BM_ReloadClaimToMenu(benchmark::State& state) {
    ReloadingGame g;
    int frames = 0;
    for (auto _ : state) {
        if (!g.claimToMenu(frames)) {
            state.SkipWithError("scene 0 has no progress controller or settlement window");
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReloadClaimToMenu)->Unit(benchmark::kMillisecond);

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reload row as a pair: each iteration times one reload (claim to menu) and then reading and
// parsing every file the scene pulls in (the scene file and every template it and its components
// load), with nothing built from them.
//   ratio = reload / parse; the goal is at most 1.
void BM_ReloadPairs(benchmark::State& state) {
    ReloadingGame g;
    ls::Assets& assets = ls::Assets::of(g.host());
    std::vector<std::string> files = assets.resources().templateFiles();
    files.push_back(ls::sceneFilePath(assets.assetDir(), "0"));
    double reload = 0, parse = 0;
    int frames = 0, n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!g.claimToMenu(frames)) {
            state.SkipWithError("scene 0 has no progress controller or settlement window");
            break;
        }
        const auto t1 = Clock::now();
        size_t nodes = 0;
        for (const std::string& f : files) nodes += nlohmann::json::parse(readFile(f)).size();
        benchmark::DoNotOptimize(nodes);
        const auto t2 = Clock::now();
        reload += std::chrono::duration<double, std::milli>(t1 - t0).count();
        parse += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++n;
    }
    if (n == 0) return;
    state.counters["reload_ms"] = reload / n;
    state.counters["parse_ms"] = parse / n;
    state.counters["ratio"] = reload / parse;
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReloadPairs)->Unit(benchmark::kMillisecond);

}  // namespace
