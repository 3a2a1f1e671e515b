#include <benchmark/benchmark.h>

#include "game/Game.h"
#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "platform/core/Core.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "progress/UIController.h"

namespace {

constexpr double kStep = 0.02;

// A live run in mid-flight on the shipped content: scene "0", a straight kick, and then steps
// until the ball is well down the course with tiles streamed and flocks out. Runs restart from a
// fresh scene every so often, so every timed step is one of a ball in play.
class LiveRun {
public:
    LiveRun() : game_(options()) { restart(); }

    ls::Host& host() { return game_.host(); }
    ls::PhysicsWorld& world() { return *host().services().get<ls::PhysicsWorld>(); }

    void restart() {
        host().loadScene("0");
        host().frame(kStep);
        game::Player& p = *game::Player::instance;
        // A strong, Impressive kick: a long flight and no slow motion.
        game::UIController::instance->uiMenuWindow()->setPowerLv(10);
        p.arrow->setEulerAngles(ls::Vec3(0, 20, 0));
        p.Kick();
        // 0.9 s to the launch and a second of flight; then the ball is carried 900 units on, so
        // that the ground streams and new flocks come out while it flies.
        for (int i = 0; i < 100; ++i) host().frame(kStep);
        ls::Rigidbody& body = *p.my_Rigibody;
        body.teleport(p.node()->position() + ls::Vec3(0, 0, 900), p.node()->rotation());
        for (int i = 0; i < 10; ++i) host().frame(kStep);
        stepsLeft_ = kStepsPerRun;
    }

    // True when the run has used up its share of steps and wants a restart.
    bool used() { return --stepsLeft_ < 0; }

private:
    static constexpr int kStepsPerRun = 100;
    static game::GameOptions options() {
        game::GameOptions o;
        o.seed = 7;
        o.inMemoryPrefs = true;  // a benchmark never touches the player's saves
        return o;
    }
    game::Game game_;
    int stepsLeft_ = 0;
};

// One frame with exactly one physics step: the components' step work, Bullet, the contact
// callbacks and the per-frame work of the scene.
void BM_LiveRunStep(benchmark::State& state) {
    LiveRun run;
    for (auto _ : state) {
        if (run.used()) {
            state.PauseTiming();
            run.restart();
            state.ResumeTiming();
        }
        run.host().frame(kStep);
    }
    state.counters["bodies"] = static_cast<double>(run.world().bodyCount());
}
BENCHMARK(BM_LiveRunStep)->Unit(benchmark::kMicrosecond);

// The same world stepped by Bullet alone (with its contact reports), no game work around it.
void BM_LiveRunBulletOnly(benchmark::State& state) {
    LiveRun run;
    for (auto _ : state) {
        if (run.used()) {
            state.PauseTiming();
            run.restart();
            state.ResumeTiming();
        }
        run.world().step(static_cast<float>(kStep));
    }
    state.counters["bodies"] = static_cast<double>(run.world().bodyCount());
}
BENCHMARK(BM_LiveRunBulletOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
