#include <benchmark/benchmark.h>

#include "game/Game.h"
#include "menu/UISettlementWindow.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferencesStore.h"
#include "progress/UIController.h"

namespace {

// One scene reload as the player meets it: from the settlement's claim taking effect (the
// delayed "LoadScence") to the first frame in which the next scene's menu is up. The settlement
// and the level check of the old scene, the load of scene "0" with its ground and windows, and
// the start-up of every component of the new scene are all inside.
void BM_ReloadClaimToMenu(benchmark::State& state) {
    ls::ScriptedInput input;
    game::GameOptions o;
    o.input = &input;
    o.inMemoryPrefs = true;
    o.manualAdClock = true;
    game::Game g(o);
    ls::Host& host = g.host();
    host.loadScene("0");
    host.frame(1.0 / 60);
    int frames = 0;
    for (auto _ : state) {
        game::UIController* before = game::UIController::instance.get();
        if (!before) {
            state.SkipWithError("scene 0 has no progress controller");
            break;
        }
        game::UISettlementWindow* settlement = before->uiSettlementWindow();
        if (!settlement) {
            state.SkipWithError("scene 0 has no settlement window");
            break;
        }
        // A Ref: the new controller may well sit where the old one was.
        const ls::Ref<game::UIController> old(before);
        settlement->LoadScence();
        do {
            host.frame(1.0 / 60);
            ++frames;
        } while (old || !game::UIController::instance);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReloadClaimToMenu)->Unit(benchmark::kMillisecond);

}  // namespace
