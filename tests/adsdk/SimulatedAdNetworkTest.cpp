/*
 * Drives a simulated advertisement network through loads, shows, closes, drops and pauses, and
 * checks what the screen state reports and which events subscribers receive. In most tests time
 * moves by hand: advancing the network puts due events in a queue, and draining the queue runs the
 * handlers, so the two steps can be checked apart. A usual test loads an ad, passes the load
 * delay, shows it, passes the countdown and compares a log of events with the expected order. The
 * last tests use the network's own thread and so wait on the queue with a deadline instead of
 * stepping time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/MainThreadQueue.h"

namespace {

using ls::AdClock;
using ls::AdKind;
using ls::AdRequest;
using ls::AdUserPolicy;
using ls::MainThreadQueue;
using ls::SimulatedAdConfig;
using ls::SimulatedAdNetwork;

// A manual-clock network and the queue its events travel through; `pass` is one frame's worth:
// the network's time moves on, then the main thread drains.
struct ManualNetwork {
    // The defaulted argument lets a test that does not care about timing or fill write just
    // `ManualNetwork n;`.
    explicit ManualNetwork(SimulatedAdConfig config = {}) : net(queue, config, AdClock::Manual) {}
    void pass(double seconds) {
        // Advancing comes first so that events falling due in this step are delivered by the same
        // pass; drained first, they would wait for the next one.
        net.advance(seconds);
        queue.drain();
    }
    // Declared before the network because members are built in declaration order and destroyed in
    // reverse: the queue exists when the network's constructor receives it, and outlives the
    // network.
    MainThreadQueue queue;
    SimulatedAdNetwork net;
};

// Settings for a test that plays the user itself: with the simulated user off, a shown ad stays up
// until the test calls pressClose().
SimulatedAdConfig interactive(double loadDelay = 1.0, double showSeconds = 5.0) {
    SimulatedAdConfig c;
    c.loadDelaySeconds = loadDelay;
    c.showSeconds = showSeconds;
    c.simulatedUser = false;
    return c;
}

// Subscribes a rewarded ad's events to a log of what happened, in order.
void record(ls::RewardedAd& ad, std::vector<std::string>& log) {
    // Both handlers keep a reference to the log, so nothing may be drained for this ad once the
    // log has gone out of scope.
    ad.onUserEarnedReward([&log] { log.push_back("reward"); });
    ad.onClosed([&log] { log.push_back("closed"); });
}

struct LoadDelayCase {
    double delay;
    const char* name;
};
// GoogleTest finds this by argument-dependent lookup and prints the parameter with it when a case
// fails, so it has to stay in the same namespace as the struct.
void PrintTo(const LoadDelayCase& c, std::ostream* os) { *os << c.delay << " s"; }
class AdLoadDelay : public testing::TestWithParam<LoadDelayCase> {};

// Splits the delay around its last quarter second. For 2.0 it passes 1.75 and expects no ad, then
// advances 0.25 and expects the event queued but the ad still not loaded, until the drain
// completes it. A delay of 0 skips the first step and still needs the drain.
TEST_P(AdLoadDelay, ReadyOnlyOnceTheDelayHasPassedAndTheQueueDrained) {
    const double delay = GetParam().delay;
    ManualNetwork n(interactive(delay));
    auto ad = n.net.createInterstitial("unit");
    ad->load(AdRequest{});
    // Quarter seconds add up exactly in binary.
    if (delay > 0) {
        n.pass(delay - 0.25);
        EXPECT_FALSE(ad->isLoaded());
    }
    // Due now, but the event has not reached the main thread yet.
    n.net.advance(delay > 0 ? 0.25 : 0.0);
    EXPECT_FALSE(ad->isLoaded());
    // Exactly one event: the load must not have been posted during the earlier pass, nor posted
    // twice.
    EXPECT_EQ(n.queue.size(), 1u);
    n.queue.drain();
    EXPECT_TRUE(ad->isLoaded());
}

// The last argument turns each case's name into the test's suffix; GoogleTest requires these to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Delays, AdLoadDelay,
                         testing::Values(LoadDelayCase{0, "none"}, LoadDelayCase{0.5, "half"},
                                         LoadDelayCase{2.0, "two"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FillCase {
    const char* name;
    double probability;
    int low, high;  // filled loads out of 1000
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.probability; }
class AdFill : public testing::TestWithParam<FillCase> {};

// Loads 1000 separate ads and counts those filled. The fixed seed keeps the count the same from
// run to run, so the test cannot fail now and then by chance.
TEST_P(AdFill, FillsWithTheConfiguredProbability) {
    SimulatedAdConfig c = interactive(0.1);
    c.fillProbability = GetParam().probability;
    c.seed = 7;
    ManualNetwork n(c);
    std::vector<std::unique_ptr<ls::RewardedAd>> ads;
    for (int i = 0; i < 1000; ++i) {
        ads.push_back(n.net.createRewarded("unit"));
        ads.back()->load(AdRequest{});
    }
    // All the loads share the 0.1 second delay, so a single pass settles the whole batch.
    n.pass(0.1);
    int filled = 0;
    for (auto& ad : ads) filled += ad->isLoaded() ? 1 : 0;
    EXPECT_GE(filled, GetParam().low);
    EXPECT_LE(filled, GetParam().high);
}

// Probabilities 0 and 1 must be exact, so their bounds coincide. For 0.3 the mean is 300 and the
// standard deviation about 14.5, so 240 to 360 leaves roughly four deviations either side.
INSTANTIATE_TEST_SUITE_P(Probabilities, AdFill,
                         testing::Values(FillCase{"never", 0.0, 0, 0}, FillCase{"sometimes", 0.3, 240, 360},
                                         FillCase{"always", 1.0, 1000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdFill, AFailedLoadCanBeRetriedOnTheSameObject) {
    SimulatedAdConfig c = interactive(0.1);
    c.fillProbability = 0.5;
    ManualNetwork n(c);
    auto ad = n.net.createRewarded("unit");
    int attempts = 0;
    // The cap keeps a network that never fills from hanging the test; at probability one half, a
    // hundred misses in a row is practically impossible.
    while (!ad->isLoaded() && attempts < 100) {
        ad->load(AdRequest{});
        // A second load while the first is in flight changes nothing.
        ad->load(AdRequest{});
        n.pass(0.1);
        ++attempts;
    }
    EXPECT_TRUE(ad->isLoaded());
}

// Follows one ad from load to close with the player's part done by hand: 5 seconds on the
// countdown, 2 left after 3, the reward at 0, and the closed event only after the button is
// pressed and the queue drained.
TEST(RewardedAd, CountsDownThenPaysBeforeItCloses) {
    ManualNetwork n(interactive(1.0, 5.0));
    auto ad = n.net.createRewarded("rewarded-unit");
    std::vector<std::string> log;
    record(*ad, log);
    ad->load(AdRequest{});
    ad->show();  // not loaded yet: nothing happens
    EXPECT_FALSE(n.net.screenState().cover);
    n.pass(1.0);
    ASSERT_TRUE(ad->isLoaded());

    ad->show();
    // Showing uses up the load, so the same object would have to load again before another show.
    EXPECT_FALSE(ad->isLoaded());
    auto cover = n.net.screenState().cover;
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->kind, AdKind::Rewarded);
    EXPECT_EQ(cover->adUnitId, "rewarded-unit");
    EXPECT_DOUBLE_EQ(cover->secondsLeft, 5.0);
    // Closing early is allowed, at the price of the reward.
    EXPECT_TRUE(cover->closeEnabled);

    n.pass(3.0);
    EXPECT_DOUBLE_EQ(n.net.screenState().cover->secondsLeft, 2.0);
    EXPECT_TRUE(log.empty());

    n.pass(2.0);
    EXPECT_EQ(log, std::vector<std::string>{"reward"});
    cover = n.net.screenState().cover;
    ASSERT_TRUE(cover) << "the player still has to close it";
    EXPECT_TRUE(cover->rewardEarned);
    EXPECT_DOUBLE_EQ(cover->secondsLeft, 0.0);

    // The cover leaves the screen at once, while the closed handler waits for the next drain; the
    // checks below hold the two moments apart.
    EXPECT_TRUE(n.net.pressClose());
    EXPECT_FALSE(n.net.screenState().cover);
    EXPECT_EQ(log, std::vector<std::string>{"reward"}) << "closed arrives through the queue";
    n.queue.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"reward", "closed"}));
    // With no ad on the screen there is nothing to close, and the press reports false.
    EXPECT_FALSE(n.net.pressClose());
}

TEST(RewardedAd, ClosedEarlyByThePlayerPaysNothing) {
    ManualNetwork n(interactive(0.0, 5.0));
    auto ad = n.net.createRewarded("unit");
    std::vector<std::string> log;
    record(*ad, log);
    ad->load(AdRequest{});
    // Even a zero delay needs a pass, since the load completes in the drain.
    n.pass(0);
    ad->show();
    // Stops 0.1 seconds short of the 5 second countdown, the narrow side of the boundary where the
    // reward is still unearned.
    n.pass(4.9);
    EXPECT_TRUE(n.net.pressClose());
    // Runs far past the original countdown, so a reward timer left alive by the early close would
    // show up in the log.
    n.pass(10);
    EXPECT_EQ(log, std::vector<std::string>{"closed"});
}

// Unlike a rewarded ad, an interstitial cannot be closed early: the press is refused and the ad
// stays up until its 5 seconds have run.
TEST(Interstitial, CloseButtonOnlyAfterTheCountdown) {
    ManualNetwork n(interactive(0.0, 5.0));
    auto ad = n.net.createInterstitial("unit");
    int closed = 0;
    ad->onClosed([&closed] { ++closed; });
    ad->load(AdRequest{});
    n.pass(0);
    ad->show();
    EXPECT_FALSE(n.net.screenState().cover->closeEnabled);
    EXPECT_FALSE(n.net.pressClose());
    n.pass(5.0);
    EXPECT_TRUE(n.net.screenState().cover->closeEnabled);
    EXPECT_TRUE(n.net.pressClose());
    n.queue.drain();
    EXPECT_EQ(closed, 1);
}

// One policy with the events it must produce, in order, and the moment of the show at which the ad
// must disappear.
struct PolicyCase {
    const char* name;
    AdUserPolicy policy;
    double watchProbability;
    std::vector<std::string> events;
    double closedAfter;  // seconds of the show
};
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }
class HeadlessUser : public testing::TestWithParam<PolicyCase> {};

TEST_P(HeadlessUser, ClosesRewardedAdsByPolicy) {
    const PolicyCase& p = GetParam();
    // Leaves `simulatedUser` at its default, under which the ad closes by itself: no test of this
    // group calls pressClose().
    SimulatedAdConfig c;
    c.loadDelaySeconds = 0;
    c.showSeconds = 4.0;
    c.headlessUser = p.policy;
    c.watchProbability = p.watchProbability;
    ManualNetwork n(c);
    auto ad = n.net.createRewarded("unit");
    std::vector<std::string> log;
    record(*ad, log);
    ad->load(AdRequest{});
    n.pass(0);
    ad->show();
    // Brackets the closing time: for 4.0 the ad must still be up at 3.75 and gone at 4.0. Checking
    // only the end would also accept an ad that closed too soon.
    n.pass(p.closedAfter - 0.25);
    EXPECT_TRUE(n.net.screenState().cover);
    n.pass(0.25);
    EXPECT_FALSE(n.net.screenState().cover);
    EXPECT_EQ(log, p.events);
}

// Watch is given probability 0 and Skip probability 1, the opposite of what each does, to show
// that the probability matters to Random alone. A skipped ad leaves at half the 4 second show,
// hence 2.0, and without a reward.
INSTANTIATE_TEST_SUITE_P(
    Policies, HeadlessUser,
    testing::Values(PolicyCase{"watch", AdUserPolicy::Watch, 0.0, {"reward", "closed"}, 4.0},
                    PolicyCase{"skip", AdUserPolicy::Skip, 1.0, {"closed"}, 2.0},
                    PolicyCase{"randomAlwaysWatches", AdUserPolicy::Random, 1.0, {"reward", "closed"}, 4.0},
                    PolicyCase{"randomNeverWatches", AdUserPolicy::Random, 0.0, {"closed"}, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Forty shows at one half should pay about 20 times. The wide limits, 6 to 34, reject a policy
// stuck on one choice without depending on the exact sequence drawn.
TEST(HeadlessUser, RandomPolicyMixesWatchingAndSkipping) {
    SimulatedAdConfig c;
    c.loadDelaySeconds = 0;
    c.showSeconds = 1.0;
    c.headlessUser = AdUserPolicy::Random;
    c.watchProbability = 0.5;
    ManualNetwork n(c);
    int rewards = 0;
    for (int i = 0; i < 40; ++i) {
        auto ad = n.net.createRewarded("unit");
        ad->onUserEarnedReward([&rewards] { ++rewards; });
        ad->load(AdRequest{});
        n.pass(0);
        ad->show();
        // The full length of the show, so the ad is gone whether it was watched or skipped and the
        // next round starts with a free screen.
        n.pass(1.0);
    }
    EXPECT_GT(rewards, 5);
    EXPECT_LT(rewards, 35);
}

// Skipping cuts a rewarded ad short, but an interstitial has no early close, so even this user is
// still there at 2.75 of 3 seconds.
TEST(HeadlessUser, SkipStillSitsThroughAnInterstitial) {
    SimulatedAdConfig c;
    c.loadDelaySeconds = 0;
    c.showSeconds = 3.0;
    c.headlessUser = AdUserPolicy::Skip;
    ManualNetwork n(c);
    auto ad = n.net.createInterstitial("unit");
    ad->load(AdRequest{});
    n.pass(0);
    ad->show();
    n.pass(2.75);
    EXPECT_TRUE(n.net.screenState().cover);
    n.pass(0.25);
    EXPECT_FALSE(n.net.screenState().cover);
}

// The second ad queues behind the first and `waiting` counts it. Two seconds pass while it waits,
// yet it appears with its full 2.0 left, as soon as the first is closed and without a drain in
// between.
TEST(FullScreenAds, ASecondShowWaitsForTheFirstToClose) {
    ManualNetwork n(interactive(0.0, 2.0));
    auto interstitial = n.net.createInterstitial("first");
    auto rewarded = n.net.createRewarded("second");
    interstitial->load(AdRequest{});
    rewarded->load(AdRequest{});
    n.pass(0);
    interstitial->show();
    rewarded->show();
    auto state = n.net.screenState();
    EXPECT_EQ(state.cover->adUnitId, "first");
    EXPECT_EQ(state.waiting, 1);
    n.pass(2.0);
    ASSERT_TRUE(n.net.pressClose());
    state = n.net.screenState();
    ASSERT_TRUE(state.cover);
    EXPECT_EQ(state.cover->adUnitId, "second");
    EXPECT_DOUBLE_EQ(state.cover->secondsLeft, 2.0) << "its countdown starts when it appears";
    EXPECT_EQ(state.waiting, 0);
}

// The game shows an interstitial and replaces it at once, and may drop any ad while it loads:
// the dropped object's events must find nothing, and what is on screen stays until closed.
TEST(DroppedAds, EventsOfADroppedObjectAreDiscarded) {
    ManualNetwork n(interactive(1.0, 2.0));
    int calls = 0;
    auto shown = n.net.createRewarded("shown");
    shown->onUserEarnedReward([&calls] { ++calls; });
    shown->onClosed([&calls] { ++calls; });
    shown->load(AdRequest{});
    n.pass(1.0);
    shown->show();
    auto loading = n.net.createRewarded("loading");
    loading->onClosed([&calls] { ++calls; });
    loading->load(AdRequest{});
    // Advances without draining: the shown ad began at 1.0 and earns its reward at 3.0, the other
    // load falls due at 2.0, and neither has been delivered yet.
    n.net.advance(2.0);  // the reward, and the second load, are now in the queue
    EXPECT_GE(n.queue.size(), 1u);
    // Both objects go before the drain, so the queued events now refer to ads that no longer
    // exist.
    shown.reset();
    loading.reset();
    n.queue.drain();
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(n.net.screenState().cover) << "dropping the object does not take the ad off the screen";
    EXPECT_TRUE(n.net.pressClose());
    // The close of the dropped ad posts its event in vain as well; the count must stay at zero.
    n.pass(1.0);
    EXPECT_EQ(calls, 0);
}

// The handler destroys the very ad that is calling it, after adding another handler. The network
// has to finish the delivery without touching the destroyed object.
TEST(DroppedAds, AHandlerMayDropItsOwnAd) {
    ManualNetwork n(interactive(0.0, 1.0));
    std::unique_ptr<ls::RewardedAd> ad = n.net.createRewarded("unit");
    int closed = 0;
    // Subscribing from inside a handler must not disturb the handlers being run either.
    ad->onClosed([&] {
        ++closed;
        // Worth 100 so that it would stand out: a final count of 1 shows that the first handler
        // ran once and the one added during delivery did not run.
        ad->onClosed([&closed] { closed += 100; });
        ad.reset();
    });
    ad->load(AdRequest{});
    n.pass(0);
    ad->show();
    n.pass(1.0);
    n.net.pressClose();
    n.queue.drain();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ad, nullptr);
}

// A banner needs no show(): it appears when its load completes, here between 0.75 and 1.0 seconds,
// and destroy() takes it away at once, with no pass needed.
TEST(Banner, ShowsOnceLoadedUntilDestroyed) {
    ManualNetwork n(interactive(1.0));
    EXPECT_FALSE(n.net.screenState().banner);
    auto banner = n.net.createBanner("banner-unit", ls::AdPosition::Bottom);
    banner->load(AdRequest{});
    n.pass(0.75);
    EXPECT_FALSE(n.net.screenState().banner);
    n.pass(0.25);
    auto strip = n.net.screenState().banner;
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->adUnitId, "banner-unit");
    EXPECT_EQ(strip->position, ls::AdPosition::Bottom);

    banner->destroy();
    EXPECT_FALSE(n.net.screenState().banner);
    // Destroying again, and loading a destroyed banner, do nothing.
    banner->destroy();
    banner->load(AdRequest{});
    n.pass(1.0);
    EXPECT_FALSE(n.net.screenState().banner);
}

// The later banner covers the earlier one without discarding it, so dropping the second brings the
// first back. Dropping the object removes its strip just as destroy() does.
TEST(Banner, ReplacedBannerAndDroppedBanner) {
    SimulatedAdConfig c = interactive(0.5);
    ManualNetwork n(c);
    auto first = n.net.createBanner("first", ls::AdPosition::Bottom);
    first->load(AdRequest{});
    n.pass(0.5);
    auto second = n.net.createBanner("second", ls::AdPosition::Bottom);
    second->load(AdRequest{});
    n.pass(0.5);
    EXPECT_EQ(n.net.screenState().banner->adUnitId, "second");
    second.reset();
    EXPECT_EQ(n.net.screenState().banner->adUnitId, "first");
    first.reset();
    EXPECT_FALSE(n.net.screenState().banner);
}

TEST(Banner, UnfilledBannerNeverShows) {
    SimulatedAdConfig c = interactive(0.0);
    c.fillProbability = 0;
    ManualNetwork n(c);
    auto banner = n.net.createBanner("unit", ls::AdPosition::Bottom);
    banner->load(AdRequest{});
    n.pass(1.0);
    EXPECT_FALSE(n.net.screenState().banner);
}

TEST(Banner, HeightFollowsTheScreenDensity) {
    struct Case {
        int w, h, pixels;
    };
    // The expected heights fit 100 pixels times the smaller of width / 720 and height / 1280,
    // fraction dropped: 1280x720 gives 0.5625, so 56, and a screen of no width gives 0.
    for (const Case& c : {Case{720, 1280, 100}, Case{360, 640, 50}, Case{1080, 1920, 150},
                          Case{1280, 720, 56}, Case{0, 720, 0}}) {
        EXPECT_EQ(SimulatedAdNetwork::bannerHeightPixels(c.w, c.h), c.pixels) << c.w << "x" << c.h;
    }
}

// The rectangle is in fractions of the screen, so its far edges may not pass 1.0. The middle of
// the screen must lie outside it, or a tap on the ad itself would close it.
TEST(CloseButton, SitsInsideTheScreen) {
    const ls::ScreenRect r = SimulatedAdNetwork::closeButtonRect();
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
    EXPECT_LE(r.x + r.width, 1.0f);
    EXPECT_LE(r.y + r.height, 1.0f);
    EXPECT_TRUE(r.contains(r.x + r.width / 2, r.y + r.height / 2));
    EXPECT_FALSE(r.contains(0.5f, 0.5f));
}

// The id is empty until the first call, and repeating the call with the same id changes nothing.
TEST(ManualClock, InitialiseRemembersTheApplication) {
    ManualNetwork n;
    EXPECT_EQ(n.net.appId(), "");
    n.net.initialise("app");
    n.net.initialise("app");
    EXPECT_EQ(n.net.appId(), "app");
}

// Polls for work from the network's thread; the timeout only matters when something is broken.
bool waitForQueue(const MainThreadQueue& queue, size_t count) {
    // The steady clock cannot be set back or forward, so a change of system time neither cuts the
    // wait short nor prolongs it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without draining, which lets the caller check that no handler has run yet although the
    // events are there.
    while (queue.size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Lets the network's own thread keep time and checks that it never runs a handler itself: events
// pile up in the queue, and each handler records the thread it ran on.
TEST(ThreadedClock, EventsReachSubscribersOnlyInsideDrainOnTheMainThread) {
    SimulatedAdConfig c;
    c.loadDelaySeconds = 0.005;
    c.showSeconds = 0.01;
    c.headlessUser = AdUserPolicy::Watch;
    MainThreadQueue queue;
    SimulatedAdNetwork net(queue, c, AdClock::Threaded);
    // Time cannot be moved by hand when the worker keeps it; the attempt throws instead of being
    // ignored.
    EXPECT_THROW(net.advance(1.0), std::logic_error);

    const std::thread::id mainThread = std::this_thread::get_id();
    auto ad = net.createRewarded("unit");
    std::vector<std::string> log;
    std::vector<std::thread::id> threads;
    ad->onUserEarnedReward([&] {
        log.push_back("reward");
        threads.push_back(std::this_thread::get_id());
    });
    ad->onClosed([&] {
        log.push_back("closed");
        threads.push_back(std::this_thread::get_id());
    });

    ad->load(AdRequest{});
    ASSERT_TRUE(waitForQueue(queue, 1));
    EXPECT_FALSE(ad->isLoaded()) << "the load completes on the main thread, not under its feet";
    queue.drain();
    ASSERT_TRUE(ad->isLoaded());

    ad->show();
    // Two events, the reward and the close: waiting for one could drain too early and leave the
    // close out of the log.
    ASSERT_TRUE(waitForQueue(queue, 2));
    EXPECT_TRUE(log.empty());
    queue.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{mainThread, mainThread}));
    EXPECT_FALSE(net.screenState().cover);
}

// A paused game holds the advertisement on show where it is: its countdown, its reward and the
// loads under way wait for play to go on, on either clock.
TEST(PausedNetwork, AnAdvertisementsCountdownWaitsThroughAPause) {
    // Two of the 5 seconds run before the pause, so 3 must remain after 10 paused seconds. The
    // second ad's load is requested during the pause, and its 1 second delay also starts to run
    // only when play goes on.
    ManualNetwork n(interactive(1.0, 5.0));
    auto ad = n.net.createRewarded("unit");
    std::vector<std::string> log;
    record(*ad, log);
    ad->load(AdRequest{});
    n.pass(1.0);
    ad->show();
    n.pass(2.0);
    n.net.setPaused(true);
    auto later = n.net.createInterstitial("later");
    later->load(AdRequest{});
    n.pass(10.0);
    EXPECT_DOUBLE_EQ(n.net.screenState().cover->secondsLeft, 3.0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(later->isLoaded());
    n.net.setPaused(false);
    n.pass(3.0);
    EXPECT_EQ(log, std::vector<std::string>{"reward"});
    EXPECT_TRUE(later->isLoaded());

    // The worker's clock: time read twice across a real wait stands still while paused, and goes
    // on from there, not from the real clock, once play goes on.
    SimulatedAdConfig c = interactive(0.0, 3600.0);
    MainThreadQueue queue;
    SimulatedAdNetwork net(queue, c, AdClock::Threaded);
    auto shown = net.createRewarded("unit");
    shown->load(AdRequest{});
    ASSERT_TRUE(waitForQueue(queue, 1));
    queue.drain();
    shown->show();
    net.setPaused(true);
    const double left = net.screenState().cover->secondsLeft;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Exact equality is intended: paused time does not move at all, so both readings come from the
    // same instant.
    EXPECT_EQ(net.screenState().cover->secondsLeft, left);
    net.setPaused(false);
    // The 0.1 second margin allows for real time since resuming, yet is smaller than the 0.2
    // seconds slept, so counting the pause would fail here.
    EXPECT_GT(net.screenState().cover->secondsLeft, left - 0.1) << "the pause was counted";
    net.stop();
}

// Stops a threaded network an hour before its load is due; stop() must return without waiting for
// that timer, and a second stop() must do no harm.
TEST(ThreadedClock, StopsCleanlyWithTimersPendingAndAdsStillHeld) {
    SimulatedAdConfig c;
    c.loadDelaySeconds = 3600;
    MainThreadQueue queue;
    // Held by pointer so that the network can be destroyed before the ad, the reverse of the order
    // in which locals would go.
    auto net = std::make_unique<SimulatedAdNetwork>(queue, c, AdClock::Threaded);
    auto ad = net->createInterstitial("unit");
    ad->load(AdRequest{});
    net->stop();
    net->stop();
    net.reset();
    // The ad outlives its network: it may still be asked and dropped.
    ad->load(AdRequest{});
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
    ad.reset();
    // Neither the abandoned timer nor the calls made after the network's end may have posted an
    // event.
    EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
