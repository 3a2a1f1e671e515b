/*
 * Steps a host frame by frame and counts the pings of a probe component to pin down when delayed
 * calls, sequences, physics steps and work posted from another thread run. The tests tell game
 * time, which follows the time scale, from real time, which does not. Each builds its own World,
 * schedules through the probe or the host, advances frames by hand, then compares the counters.
 * Nothing runs between frames except the first step of a sequence, which runs inside the start
 * call.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/Probe.h"
#include "platform/assets/Assets.h"

namespace {

using core_test::Probe;
using ls::Host;

// One host per test, so the clock, the time scale and pending work do not carry over. The probe
// pointer does not own the component and dangles once the probe's node is destroyed.
struct World {
    Host host;
    Probe* probe;
    World() {
        ls::Assets::install(host).registry().add<Probe>();
        probe = host.scene().createNode("probe")->add<Probe>();
    }
    // Advances real time in frames of `dt` until `seconds` have passed.
    void run(double seconds, double dt = 1.0 / 60.0) {
        // The 1e-9 absorbs rounding in the summed frame times: 60 frames of 1/60 s may add up to
        // just under 1 s, and a 61st frame would then run. Otherwise the last frame may overshoot
        // the end by up to one dt.
        const double end = host.time().realtimeSinceStartup() + seconds - 1e-9;
        while (host.time().realtimeSinceStartup() < end) host.frame(dt);
    }
};

TEST(Scheduler, DelayedCallCountsGameTime) {
    World w;
    w.host.time().setTimeScale(0.1f);
    w.probe->invoke("Ping", 1.0);
    // 9.9 s of real time at scale 0.1 is 0.99 s of game time, just short of the delay; the 0.2 s
    // below brings it to 1.01 s.
    w.run(9.9);
    EXPECT_EQ(w.probe->pings, 0) << "a 1 s delay at time scale 0.1 must last 10 s of real time";
    w.run(0.2);
    EXPECT_EQ(w.probe->pings, 1);
}

struct StepCase {
    float timeScale;
    float step;
    // Equals timeScale / step, since steps are counted in game time: 0.1 / 0.002 = 50, and 0.5 /
    // 0.02 = 25.
    int stepsPerRealSecond;
};

class PhysicsStepRate : public testing::TestWithParam<StepCase> {};

TEST_P(PhysicsStepRate, StepsPerRealSecond) {
    const StepCase c = GetParam();
    World w;
    w.host.time().setTimeScale(c.timeScale);
    w.host.time().setFixedDeltaTime(c.step);
    w.run(1.0);  // settle the accumulator
    const uint64_t before = w.host.totalSteps();
    w.run(4.0);
    // The tolerance of 0.5 per second allows two steps either way over the four seconds, where a
    // step may fall just across the edge of the window.
    EXPECT_NEAR(static_cast<double>(w.host.totalSteps() - before) / 4.0, c.stepsPerRealSecond, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Table, PhysicsStepRate,
                         testing::Values(StepCase{0.1f, 0.002f, 50}, StepCase{1.0f, 0.02f, 50},
                                         StepCase{0.5f, 0.02f, 25}),
                         [](const testing::TestParamInfo<StepCase>& i) {
                             // Test names must be unique and may not hold a decimal point, so the
                             // values are scaled to whole numbers: 0.1 and 0.002 give
                             // scale10_step2.
                             return "scale" + std::to_string(static_cast<int>(i.param.timeScale * 100)) +
                                    "_step" + std::to_string(static_cast<int>(i.param.step * 1000));
                         });

TEST(Scheduler, StepCapDropsTheBacklogOfALongFrame) {
    World w;
    w.host.frame(5.0);  // 250 steps due, capped
    EXPECT_EQ(w.host.stepsLastFrame(), w.host.config().maxStepsPerFrame);
    // This frame is exactly one step long, so any backlog kept from the long frame would show as
    // extra steps here.
    w.host.frame(0.02);
    EXPECT_EQ(w.host.stepsLastFrame(), 1) << "the backlog must not carry into the next frame";
}

ls::Sequence realWait(Probe* p, double seconds) {
    co_await ls::waitRealtime(seconds);
    p->Ping();
}

ls::Sequence gameWaits(Probe* p, int times) {
    for (int i = 0; i < times; ++i) {
        co_await ls::waitSeconds(0.5);
        p->Ping();
    }
}

ls::Sequence frameWaits(Probe* p) {
    p->Ping();
    co_await ls::nextFrame();
    p->Ping();
    co_await ls::nextFrame();
    p->Ping();
}

TEST(Scheduler, RealTimeWaitIgnoresTheTimeScale) {
    World w;
    w.host.time().setTimeScale(0.1f);
    w.probe->startSequence(realWait(w.probe, 0.8));
    // The two runs bracket the wait: 0.78 s is short of 0.8 s and 0.82 s is past it. Measured in
    // game time, only 0.082 s would have gone by.
    w.run(0.78);
    EXPECT_EQ(w.probe->pings, 0);
    w.run(0.04);
    EXPECT_EQ(w.probe->pings, 1);
}

// The Superb slow motion's shape: one long real-time wait, then many shorter than a frame.
ls::Sequence rampOfRealWaits(Probe* p, double* endedAt, const ls::Time* time) {
    co_await ls::waitRealtime(0.8);
    for (int i = 0; i < 31; ++i) {
        co_await ls::waitRealtime(0.02);
        p->Ping();
    }
    *endedAt = time->realtimeSinceStartup();
}

// A wait must count from the moment the previous one was due, not from the frame that noticed it.
// At 24 fps a frame lasts about 0.042 s, so one frame has to finish several 0.02 s waits; at one
// wait per frame the 31 would take about 1.29 s instead of 0.62 s.
TEST(Scheduler, ConsecutiveRealTimeWaitsCarryTheirOvershoot) {
    for (double fps : {60.0, 30.0, 50.0, 24.0}) {
        SCOPED_TRACE(fps);
        World w;
        // Stays negative if the sequence does not reach its end, which fails the lower bound
        // below.
        double endedAt = -1;
        w.host.time().setTimeScale(0.1f);
        w.probe->startSequence(rampOfRealWaits(w.probe, &endedAt, &w.host.time()));
        w.run(3.0, 1.0 / fps);
        EXPECT_EQ(w.probe->pings, 31);
        // 0.8 + 31 x 0.02 s, ended by the first frame at or after it.
        EXPECT_GE(endedAt, 1.42 - 1e-6);
        EXPECT_LT(endedAt, 1.42 + 1.0 / fps + 1e-6);
    }
}

TEST(Scheduler, ZeroRealTimeWaitsInALoopStillYieldOncePerFrame) {
    World w;
    // The probe is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, but captures live in the lambda object, which is gone after this statement.
    w.probe->startSequence([](Probe* p) -> ls::Sequence {
        while (true) {
            co_await ls::waitRealtime(0);
            p->Ping();
        }
    }(w.probe));
    w.host.frame(0.02);
    w.host.frame(0.02);
    EXPECT_EQ(w.probe->pings, 2);
}

TEST(Scheduler, FirstStepRunsAtOnceAndNextFrameWaitsOneFrame) {
    World w;
    w.probe->startSequence(frameWaits(w.probe));
    EXPECT_EQ(w.probe->pings, 1) << "the first step runs inside the start call";
    w.host.frame(0.02);
    EXPECT_EQ(w.probe->pings, 2);
    w.host.frame(0.02);
    EXPECT_EQ(w.probe->pings, 3);
}

TEST(Scheduler, StoppedSequenceNeverResumes) {
    World w;
    ls::SequenceHandle h = w.probe->startSequence(gameWaits(w.probe, 10));
    // The first wait ends at 0.5 s and the second at 1.0 s, so at 0.6 s there is one ping and the
    // sequence is suspended in mid-wait when it is stopped.
    w.run(0.6);
    EXPECT_EQ(w.probe->pings, 1);
    EXPECT_TRUE(w.host.scheduler().running(h));
    w.probe->stopSequence(h);
    EXPECT_FALSE(w.host.scheduler().running(h));
    w.run(5.0);
    EXPECT_EQ(w.probe->pings, 1);
}

TEST(Scheduler, DeactivationStopsSequencesButNotDelayedCalls) {
    World w;
    // The start call already takes the sequence into its first 0.5 s wait, so the deactivation
    // below meets a suspended sequence.
    w.probe->startSequence(gameWaits(w.probe, 10));
    w.probe->invoke("Add", 1.0, 5);
    w.probe->node()->setActive(false);
    w.run(2.0);
    EXPECT_EQ(w.probe->pings, 0) << "the sequence stopped with its node";
    EXPECT_EQ(w.probe->value, 5) << "the delayed call still ran on the inactive node";
    w.probe->node()->setActive(true);
    w.run(2.0);
    EXPECT_EQ(w.probe->pings, 0) << "reactivation does not revive a stopped sequence";
}

TEST(Scheduler, DestroyedNodeDropsItsDelayedCallsAndSequences) {
    World w;
    std::vector<std::string> log;
    w.probe->invoke("Ping", 0.1);
    w.probe->startSequence(gameWaits(w.probe, 10));
    w.probe->node()->destroyNow();
    w.run(2.0);  // must not touch the destroyed component
    EXPECT_EQ(w.host.scheduler().pendingCalls(), 0u);
    // Ten waits of 0.5 s need 5 s, so after 2 s an empty list means the sequence was dropped, not
    // that it finished.
    EXPECT_EQ(w.host.scheduler().runningSequences(), 0u);
}

TEST(Scheduler, CallScheduledDuringACallWaitsForTheNextFrame) {
    World w;
    w.probe->invoke("PingAndReschedule", 0.0);
    w.host.frame(0.02);
    EXPECT_EQ(w.probe->pings, 1);
    w.host.frame(0.02);
    EXPECT_EQ(w.probe->pings, 2);
}

TEST(Scheduler, DueCallsRunInOrderOfDueTime) {
    World w;
    w.probe->invoke("Add", 0.3, 100);
    w.probe->invoke("Add", 0.1, 1);
    w.probe->invoke("Ping", 0.2);
    w.host.frame(0.5);
    ASSERT_EQ(w.probe->pings, 1);
    EXPECT_EQ(w.probe->value, 101);
}

TEST(Scheduler, OperationArgumentReachesTheCall) {
    World w;
    EXPECT_TRUE(w.probe->call("Add", 7));
    EXPECT_FALSE(w.probe->call("NoSuchOperation"));
    EXPECT_EQ(w.probe->value, 7);
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsAtTheNextFrame) {
    World w;
    std::thread::id ranOn;
    std::thread t([&] { w.host.mainThread().post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining before any frame shows that post does not wait for the work to run, and guarantees
    // the work is queued before the frame below.
    t.join();
    // A default-constructed id stands for no thread, so equality means the posted work has not run
    // yet.
    EXPECT_EQ(ranOn, std::thread::id());
    w.host.frame(0.02);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
