#include <benchmark/benchmark.h>

#include <chrono>

#include "RawBulletMirror.h"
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

using Clock = std::chrono::steady_clock;
double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Stands between the host and the physics world and times each step it passes on.
class TimedSimulation final : public ls::Simulation {
public:
    explicit TimedSimulation(ls::Simulation& inner) : inner_(inner) {}
    void step(float h) override {
        const auto t0 = Clock::now();
        inner_.step(h);
        total += microseconds(Clock::now() - t0);
        ++steps;
    }
    double total = 0;
    int steps = 0;

private:
    ls::Simulation& inner_;
};

// The pairs of the physics rows, measured side by side in the same iterations so that the load
// of the machine weighs on both alike: each iteration runs one live frame with exactly one
// physics step (timing the whole frame and, inside it, the physics world's step: node sync,
// Bullet, write-back, contacts) and then one step of raw Bullet on a copy of the same world that
// follows the live one (the bodies that joined and left, the static and kinematic ones moved by
// the game, the flocks' birds among them; see RawBulletMirror::follow).
//   physics_ratio = physics world step / raw Bullet step
//   frame_ratio   = whole live step, game work included / raw Bullet step
// The copy that stands still as it was copied (nothing joins, leaves or moves: no bird's bounding
// box to refresh) is stepped too, for the figures against the anchor the table began with:
//   physics_ratio_still, frame_ratio_still.
void BM_LiveRunPairs(benchmark::State& state) {
    LiveRun run;
    TimedSimulation timed(run.world());
    run.host().setSimulation(&timed);
    bench::RawBulletMirror raw;
    bench::RawBulletMirror still;
    raw.copy(run.world());
    still.copy(run.world());
    double frame = 0, bullet = 0, bulletStill = 0;
    int frames = 0;
    for (auto _ : state) {
        if (run.used()) {
            state.PauseTiming();
            run.host().setSimulation(&run.world());
            run.restart();
            run.host().setSimulation(&timed);
            raw.copy(run.world());
            still.copy(run.world());
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        run.host().frame(kStep);
        const auto t1 = Clock::now();
        raw.follow(run.world());
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(raw.step(static_cast<float>(kStep)));
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(still.step(static_cast<float>(kStep)));
        const auto t4 = Clock::now();
        frame += microseconds(t1 - t0);
        bullet += microseconds(t3 - t2);
        bulletStill += microseconds(t4 - t3);
        ++frames;
    }
    run.host().setSimulation(&run.world());
    if (frames == 0 || timed.steps == 0) return;
    const double physics = timed.total / timed.steps;
    frame /= frames;
    bullet /= frames;
    bulletStill /= frames;
    state.counters["frame_us"] = frame;
    state.counters["physics_us"] = physics;
    state.counters["bullet_us"] = bullet;
    state.counters["physics_ratio"] = physics / bullet;
    state.counters["frame_ratio"] = frame / bullet;
    state.counters["bullet_still_us"] = bulletStill;
    state.counters["physics_ratio_still"] = physics / bulletStill;
    state.counters["frame_ratio_still"] = frame / bulletStill;
    state.counters["bodies"] = static_cast<double>(run.world().bodyCount());
    state.counters["raw_bodies"] = static_cast<double>(raw.bodyCount());
}
BENCHMARK(BM_LiveRunPairs)->Unit(benchmark::kMicrosecond);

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

// The same world stepped by the physics world alone (node sync, Bullet, write-back and its contact
// reports), no other game work around it.
void BM_LiveRunPhysicsOnly(benchmark::State& state) {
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
BENCHMARK(BM_LiveRunPhysicsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
