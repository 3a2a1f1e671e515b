/*
 * Tests the banner, interstitial and rewarded services at three levels. The AdServices tests use a
 * simulated network in a headless game, with adOptions setting load delay, show time and user
 * behaviour. The scripted tests put in their own SDK and raise the earned and closed events at
 * chosen moments around the payout delay of one second and the clearing two seconds after a close.
 * The threaded test lets a worker thread raise the events and checks that they take effect only
 * inside frames. RewardTaker records the payouts in all of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/BannerViewADS.h"
#include "ads/InterstitialADS.h"
#include "ads/RewardedAdADS.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/assets/Assets.h"
#include "support/HeadlessGame.h"

namespace {

using game::BannerViewADS;
using game::InterstitialADS;
using game::RewardedAdADS;
using testing_support::HeadlessGame;
using testing_support::HeadlessOptions;

// Stands for any window that pays something for an advertisement.
class RewardTaker : public ls::Behaviour<RewardTaker> {
public:
    static constexpr const char* kTypeName = "RewardTaker";
    // Besides the count it keeps the thread and the frame of the latest payout, which the threaded
    // test needs to show where and when the callback ran.
    void Grant() {
        ++granted;
        grantedOnThread = std::this_thread::get_id();
        grantedInFrame = host().time().frameCount();
    }
    int granted = 0;
    std::thread::id grantedOnThread;
    uint64_t grantedInFrame = 0;
};

// By default an advertisement loads in 1 s and shows for 3 s, which is why many tests wait 1.1 s
// before expecting one to be ready.
HeadlessOptions adOptions(ls::AdUserPolicy user, double loadDelay = 1.0, double showSeconds = 3.0) {
    HeadlessOptions o;
    o.settings.adNetwork.loadDelaySeconds = loadDelay;
    o.settings.adNetwork.showSeconds = showSeconds;
    o.settings.adNetwork.headlessUser = user;
    return o;
}

// The services on their own, from their prefab, in an otherwise empty scene.
ls::Node* addServices(HeadlessGame& g) {
    const ls::Node* prefab = ls::Assets::of(g.host()).resources().loadTemplate("Services/Ads");
    return prefab ? g.scene().instantiate(*prefab) : nullptr;
}

RewardTaker* addTaker(HeadlessGame& g) { return g.scene().createNode("Window")->add<RewardTaker>(); }

RewardedAdADS::AdsReward grantOn(RewardTaker* taker) { return {taker, &RewardTaker::Grant}; }

// Counts roots only, so a service still sitting under its prefab's node is not included.
int rootsNamed(ls::Scene& scene, const std::string& name) {
    int n = 0;
    for (auto& r : scene.roots()) n += r->name() == name;
    return n;
}

std::optional<ls::AdCover> cover(HeadlessGame& g) { return g.game().adNetwork().screenState().cover; }

TEST(AdServices, EachServiceRegistersFromThePrefabAndStartsOnce) {
    HeadlessOptions o = adOptions(ls::AdUserPolicy::Watch);
    o.settings.appId = "app~1";
    o.settings.bannerAdUnitId = "unit/banner";
    o.settings.interstitialAdUnitId = "unit/interstitial";
    o.settings.rewardedAdUnitId = "unit/rewarded";
    HeadlessGame g(o);
    ASSERT_NE(addServices(g), nullptr);
    // Every one of the three woke, although each moved its node out of the prefab while waking.
    ASSERT_TRUE(BannerViewADS::instance);
    ASSERT_TRUE(InterstitialADS::instance);
    ASSERT_TRUE(RewardedAdADS::instance);
    EXPECT_EQ(InterstitialADS::instance->adUnitId2, "unit/interstitial");
    EXPECT_EQ(RewardedAdADS::instance->appId, "app~1");
    // Waking only registers the instance; the banner is created at the start, which needs a frame.
    EXPECT_FALSE(BannerViewADS::instance->bannerView);

    // Just past the load delay of one second, so all three advertisements have had time to load.
    g.seconds(1.1);
    EXPECT_EQ(g.game().adNetwork().appId(), "app~1");
    auto state = g.game().adNetwork().screenState();
    ASSERT_TRUE(state.banner);
    EXPECT_EQ(state.banner->adUnitId, "unit/banner");
    EXPECT_EQ(state.banner->position, ls::AdPosition::Bottom);
    ASSERT_TRUE(InterstitialADS::instance->interstitial->isLoaded());
    ASSERT_TRUE(RewardedAdADS::instance->rewardedAd->isLoaded());
    InterstitialADS::OpenInterstitial();
    g.frames(1);
    ASSERT_TRUE(cover(g));
    EXPECT_EQ(cover(g)->adUnitId, "unit/interstitial");
}

TEST(AdServices, WithoutSettingsTheBuiltInIdentifiersServe) {
    HeadlessGame g(adOptions(ls::AdUserPolicy::Watch));
    // Takes the settings away before the services exist, so they have to fall back on a default
    // ls::Settings.
    g.host().services().set<ls::Settings>(nullptr);
    addServices(g);
    g.seconds(1.1);
    const ls::Settings defaults;
    EXPECT_EQ(g.game().adNetwork().appId(), defaults.appId);
    ASSERT_TRUE(g.game().adNetwork().screenState().banner);
    EXPECT_EQ(g.game().adNetwork().screenState().banner->adUnitId, defaults.bannerAdUnitId);
}

// Compares addresses, not just presence: after each reload the instance has to be the very object
// from before, with its loaded advertisement and banner untouched.
TEST(AdServices, ServicesSurviveSceneReloadsAndTheReloadedCopiesRemoveThemselves) {
    HeadlessGame g(adOptions(ls::AdUserPolicy::Watch));
    g.load("0");
    g.seconds(1.1);
    BannerViewADS* banner = BannerViewADS::instance.get();
    InterstitialADS* interstitial = InterstitialADS::instance.get();
    RewardedAdADS* rewarded = RewardedAdADS::instance.get();
    ASSERT_TRUE(banner && interstitial && rewarded);
    ls::RewardedAd* loadedAd = rewarded->rewardedAd.get();
    ls::BannerAd* shownBanner = banner->bannerView.get();

    for (int reload = 0; reload < 3; ++reload) {
        g.scene().requestLoad("0");
        // Gives the requested load, and the removal of the duplicates it brings, a few frames to
        // finish.
        g.frames(3);
        EXPECT_EQ(BannerViewADS::instance.get(), banner);
        EXPECT_EQ(InterstitialADS::instance.get(), interstitial);
        EXPECT_EQ(RewardedAdADS::instance.get(), rewarded);
        for (const char* name : {"BannerViewADS", "InterstitialADS", "RewardedAdADS"}) {
            // Exactly one root means that the survivor is there and that the reloaded copy has not
            // joined it; the next check finds no copy left under the new "Ads" node either.
            EXPECT_EQ(rootsNamed(g.scene(), name), 1) << name;
            EXPECT_EQ(g.scene().find("Ads")->find(name), nullptr) << name;
        }
    }
    // The copies never started: no second banner, no fresh loads replacing the ready ones.
    EXPECT_EQ(banner->bannerView.get(), shownBanner);
    EXPECT_EQ(rewarded->rewardedAd.get(), loadedAd);
    EXPECT_TRUE(rewarded->rewardedAd->isLoaded());
    EXPECT_TRUE(g.game().adNetwork().screenState().banner);
}

TEST(AdServices, WatchAdPressBeforeTheFirstLoadDoesNothingAndWorksOnceLoaded) {
    HeadlessGame g(adOptions(ls::AdUserPolicy::Watch, 2.0, 3.0));
    addServices(g);
    RewardTaker* taker = addTaker(g);
    g.frames(1);
    RewardedAdADS::OpenRewardedAd(grantOn(taker));
    // A refused request must not leave its callback behind, or a later payout could reach a window
    // that never got its advertisement.
    EXPECT_FALSE(RewardedAdADS::instance->reward);
    // The load takes 2 s, so it is done by now; the early press was not queued and no
    // advertisement comes up by itself.
    g.seconds(2.5);
    EXPECT_FALSE(cover(g));
    g.seconds(6);
    EXPECT_EQ(taker->granted, 0);

    RewardedAdADS::OpenRewardedAd(grantOn(taker));
    g.frames(1);
    ASSERT_TRUE(cover(g));
    EXPECT_EQ(cover(g)->kind, ls::AdKind::Rewarded);
    // Long enough for the whole cycle: 3 s of showing, 2 s until the next request and 2 s of
    // loading make about 7 s.
    g.seconds(10);
    EXPECT_EQ(taker->granted, 1);
    // Cleared after the close, and the next one is loaded by then.
    EXPECT_FALSE(RewardedAdADS::instance->reward);
    EXPECT_TRUE(RewardedAdADS::instance->rewardedAd->isLoaded());
}

TEST(AdServices, ClosedEarlyGrantsNothingAndANewAdIsRequestedTwoSecondsAfterTheClose) {
    HeadlessGame g(adOptions(ls::AdUserPolicy::Skip, 1.0, 4.0));
    addServices(g);
    RewardTaker* taker = addTaker(g);
    g.seconds(1.1);
    ls::RewardedAd* shown = RewardedAdADS::instance->rewardedAd.get();
    RewardedAdADS::OpenRewardedAd(grantOn(taker));
    g.frames(1);
    ASSERT_TRUE(cover(g));
    // This user leaves before the 4 s are over, so the cover has to go without a reward being
    // earned.
    ASSERT_TRUE(g.until([&] { return !cover(g); }, 5));
    // The close event reaches the game in the next frame.
    g.frames(1);
    // The two checks bracket the two seconds: after 1.9 s the old advertisement and its callback
    // are still there, after 0.2 s more both have been replaced or cleared.
    g.seconds(1.9);
    EXPECT_EQ(RewardedAdADS::instance->rewardedAd.get(), shown);
    EXPECT_TRUE(RewardedAdADS::instance->reward);
    g.seconds(0.2);
    EXPECT_NE(RewardedAdADS::instance->rewardedAd.get(), shown);
    EXPECT_FALSE(RewardedAdADS::instance->reward);
    // Covers the load of 1 s and leaves a late payout ample time to show itself.
    g.seconds(5);
    EXPECT_EQ(taker->granted, 0);
    EXPECT_TRUE(RewardedAdADS::instance->rewardedAd->isLoaded());
}

TEST(AdServices, ASecondInterstitialInTheSameFrameDoesNothing) {
    HeadlessGame g(adOptions(ls::AdUserPolicy::Watch));
    addServices(g);
    g.seconds(1.1);
    ASSERT_TRUE(InterstitialADS::instance->interstitial->isLoaded());
    ls::InterstitialAd* first = InterstitialADS::instance->interstitial.get();
    InterstitialADS::OpenInterstitial();
    // Showing the first one puts a fresh, still unloaded advertisement in its place at once, so
    // the second call finds nothing ready and leaves that one alone.
    ls::InterstitialAd* next = InterstitialADS::instance->interstitial.get();
    EXPECT_NE(next, first);
    EXPECT_FALSE(next->isLoaded());
    InterstitialADS::OpenInterstitial();
    EXPECT_EQ(InterstitialADS::instance->interstitial.get(), next);
    g.frames(1);
    ASSERT_TRUE(cover(g));
    // No second advertisement stands in line behind the one on screen.
    EXPECT_EQ(g.game().adNetwork().screenState().waiting, 0);
}

TEST(AdServices, AnInterstitialThatIsNotReadyUsesNothingUp) {
    HeadlessOptions o = adOptions(ls::AdUserPolicy::Watch);
    // With a fill probability of 0 no load succeeds, so the advertisement is never ready.
    o.settings.adNetwork.fillProbability = 0;
    HeadlessGame g(o);
    addServices(g);
    g.seconds(1.5);
    ls::InterstitialAd* failed = InterstitialADS::instance->interstitial.get();
    InterstitialADS::OpenInterstitial();
    g.frames(1);
    EXPECT_FALSE(cover(g));
    // A failed load is not retried, and a refused request starts no new one.
    EXPECT_EQ(InterstitialADS::instance->interstitial.get(), failed);
}

TEST(AdServices, CloseBannerBeforeAnyBannerDoesNothing) {
    HeadlessGame g(adOptions(ls::AdUserPolicy::Watch));
    BannerViewADS::CloseBanner();  // no service at all
    addServices(g);
    BannerViewADS::CloseBanner();  // the service, but no banner before its start
    EXPECT_FALSE(BannerViewADS::instance->bannerView);
    g.seconds(1.1);
    EXPECT_TRUE(g.game().adNetwork().screenState().banner);

    // Takes the banner off the screen, while the service goes on holding the object.
    BannerViewADS::CloseBanner();
    EXPECT_FALSE(g.game().adNetwork().screenState().banner);
    // The closed banner is kept and taken down once more before a new one goes up.
    EXPECT_TRUE(BannerViewADS::instance->bannerView);
    BannerViewADS::OpenBanner();
    // The new banner has to load again, which takes the default delay of 1 s.
    g.seconds(1.1);
    EXPECT_TRUE(g.game().adNetwork().screenState().banner);
}

// No prefab is added, so the instances are empty and each static call has to cope with that.
TEST(AdServices, StaticOperationsWithoutServicesDoNothing) {
    HeadlessGame g;
    RewardTaker* taker = addTaker(g);
    InterstitialADS::OpenInterstitial();
    RewardedAdADS::OpenRewardedAd(grantOn(taker));
    BannerViewADS::OpenBanner();
    g.seconds(5);
    EXPECT_EQ(taker->granted, 0);
    EXPECT_FALSE(g.game().adNetwork().screenState().banner);
}

// An SDK whose events the test raises itself, at the moments it wants, the way the real one
// delivers them: on the main thread between the game's frames.
class ScriptedRewarded final : public ls::RewardedAd {
public:
    // Only counts; whether the advertisement is ready is decided by the test through the field
    // loaded.
    void load(const ls::AdRequest&) override { ++loads; }
    bool isLoaded() const override { return loaded; }
    // Showing uses the advertisement up, so another show is refused until the test sets loaded
    // again.
    void show() override {
        if (!loaded) return;
        loaded = false;
        ++shows;
    }
    // Handlers are collected rather than replaced, so a service that registered twice would show
    // up in the size of the list.
    void onUserEarnedReward(std::function<void()> h) override { earned.push_back(std::move(h)); }
    void onClosed(std::function<void()> h) override { closed.push_back(std::move(h)); }
    void raiseEarned() {
        for (auto& h : earned) h();
    }
    void raiseClosed() {
        for (auto& h : closed) h();
    }
    bool loaded = true;
    int loads = 0;
    int shows = 0;
    std::vector<std::function<void()>> earned;
    std::vector<std::function<void()>> closed;
};

class ScriptedSdk final : public ls::AdSdk {
public:
    void initialise(const std::string& appId) override { initialised.push_back(appId); }
    // Null is enough here, as these tests never add the banner or interstitial service.
    std::unique_ptr<ls::BannerAd> createBanner(const std::string&, ls::AdPosition) override {
        return nullptr;
    }
    std::unique_ptr<ls::InterstitialAd> createInterstitial(const std::string&) override { return nullptr; }
    std::unique_ptr<ls::RewardedAd> createRewarded(const std::string&) override {
        auto ad = std::make_unique<ScriptedRewarded>();
        // Ownership goes to the caller; this plain pointer is good only as long as the service
        // keeps the advertisement.
        last = ad.get();
        ++created;
        return ad;
    }
    std::vector<std::string> initialised;
    ScriptedRewarded* last = nullptr;
    int created = 0;
};

// Only the rewarded service, on the scripted SDK.
struct ScriptedRewardedGame {
    // The scripted SDK is put in place before the service is added, and the single frame at the
    // end lets the service start and request its first advertisement.
    ScriptedRewardedGame() {
        g.host().services().set<ls::AdSdk>(&sdk);
        g.scene().createNode("RewardedAdADS")->add<RewardedAdADS>();
        taker = addTaker(g);
        g.frames(1);
    }
    // Whole frames of 20 ms, so the moments below fall between frames.
    void wait(double seconds) { g.frames(static_cast<int>(seconds / 0.02 + 0.5)); }
    // Declared before the game and so destroyed after it, because the game is given a plain
    // pointer to it.
    ScriptedSdk sdk;
    HeadlessGame g;
    RewardTaker* taker = nullptr;
};

TEST(AdServicesScripted, EachServiceInitialisesTheSdkAtItsOwnStart) {
    ScriptedRewardedGame s;
    // One service in the scene means one initialisation, with the default identifier.
    EXPECT_EQ(s.sdk.initialised, (std::vector<std::string>{ls::Settings().appId}));
    EXPECT_EQ(s.sdk.created, 1);
    EXPECT_EQ(s.sdk.last->loads, 1);
    EXPECT_EQ(s.sdk.last->earned.size(), 1u);
    EXPECT_EQ(s.sdk.last->closed.size(), 1u);
}

struct EventOrderCase {
    const char* name;
    // Seconds after the show; negative: never raised.
    double earnedAt;
    double closedAt;
    int granted;
};

class RewardTiming : public testing::TestWithParam<EventOrderCase> {};

TEST_P(RewardTiming, TheRewardRunsOneSecondAfterItIsEarnedUnlessTheCloseClearedItFirst) {
    const EventOrderCase c = GetParam();
    ScriptedRewardedGame s;
    // Stays valid for all events of a case: the latest comes 1.2 s after the close, and the
    // service replaces the advertisement only after 2 s.
    ScriptedRewarded* ad = s.sdk.last;
    RewardedAdADS::OpenRewardedAd(grantOn(s.taker));
    ASSERT_EQ(ad->shows, 1);
    struct Moment {
        double at;
        std::function<void()> raise;
    };
    std::vector<Moment> moments;
    if (c.earnedAt >= 0) moments.push_back({c.earnedAt, [ad] { ad->raiseEarned(); }});
    if (c.closedAt >= 0) moments.push_back({c.closedAt, [ad] { ad->raiseClosed(); }});
    // The events have to be raised in order of time, and some cases put the close before the
    // reward.
    std::sort(moments.begin(), moments.end(), [](auto& a, auto& b) { return a.at < b.at; });
    double now = 0;
    for (auto& m : moments) {
        // Waits only for the gap since the previous event: 0 and then 0.8 s make 40 frames of 20
        // ms.
        s.wait(m.at - now);
        now = m.at;
        m.raise();
    }
    if (c.earnedAt >= 0) {
        // Not a moment before the second is up.
        s.wait(c.earnedAt + 0.96 - now);
        // Checked at 0.96 s, two frames short of the full second. With a close at 0.5 the wait
        // before this is 0.46 s, as now already stands there.
        EXPECT_EQ(s.taker->granted, 0);
        now = c.earnedAt + 0.96;
    }
    // Takes every case past both the payout and the clearing two seconds after the close.
    s.wait(4);
    EXPECT_EQ(s.taker->granted, c.granted);
    // A close leads to a second advertisement and an empty callback; without one neither is
    // expected, so neither is checked.
    if (c.closedAt >= 0) {
        EXPECT_EQ(s.sdk.created, 2);
        EXPECT_FALSE(RewardedAdADS::instance->reward);
    }
}

// The limit follows from the two delays, counted from the close. Earned at 0.8 s, the payout is
// due at 1.8 s, before the clearing at 2 s, and goes through; earned at 1.2 s it is due at 2.2 s
// and finds the callback gone. The names must be made of letters, digits or underscores, as they
// become part of the test names.
INSTANTIATE_TEST_SUITE_P(AdServicesScripted, RewardTiming,
                         testing::Values(EventOrderCase{"EarnedThenClosed", 0.0, 0.5, 1},
                                         EventOrderCase{"EarnedAfterTheCloseWithinOneSecond", 0.8, 0.0, 1},
                                         EventOrderCase{"EarnedMoreThanOneSecondAfterTheClose", 1.2, 0.0, 0},
                                         EventOrderCase{"ClosedWithoutReward", -1, 0.0, 0},
                                         EventOrderCase{"EarnedButNeverClosed", 0.0, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdServicesScripted, ANewLoadIsRequestedExactlyTwoSecondsAfterTheClose) {
    ScriptedRewardedGame s;
    RewardedAdADS::OpenRewardedAd(grantOn(s.taker));
    s.sdk.last->raiseClosed();
    // 98 frames of 20 ms, just short of two seconds; the 4 frames after the check lead to 2.04 s.
    s.wait(1.96);
    EXPECT_EQ(s.sdk.created, 1);
    s.wait(0.08);
    EXPECT_EQ(s.sdk.created, 2);
    // By now last points to the second advertisement, which has been asked to load once.
    EXPECT_EQ(s.sdk.last->loads, 1);
}

TEST(AdServicesScripted, ANewerRequestReplacesTheCallbackAndARewardForAGoneCallerRunsNothing) {
    ScriptedRewardedGame s;
    RewardTaker* other = addTaker(s.g);
    RewardedAdADS::OpenRewardedAd(grantOn(s.taker));
    // The first show used the advertisement up; without this the second request would be refused
    // and the callback not replaced.
    s.sdk.last->loaded = true;
    RewardedAdADS::OpenRewardedAd(grantOn(other));
    s.sdk.last->raiseEarned();
    s.wait(1.1);
    EXPECT_EQ(s.taker->granted, 0);
    EXPECT_EQ(other->granted, 1);
    // The payout leaves the callback in place until the clearing after the close, so another
    // earned event pays again; here its window is gone by then, as after a scene reload.
    s.sdk.last->raiseEarned();
    // Watches the taker without keeping it alive, so the check below can tell that it is really
    // gone.
    ls::Ref<RewardTaker> gone(other);
    // Destroyed while the second payout is still waiting out its one second, so the callback finds
    // no target when it is due.
    other->node()->destroy();
    s.wait(1.1);
    EXPECT_FALSE(gone);
    // No close was raised in this test, so the callback is still held.
    EXPECT_TRUE(RewardedAdADS::instance->reward);
}

// The real network on its own worker thread: its events wait in the main-thread queue until a
// frame drains them, and the reward then runs on the game's thread inside the frame loop.
TEST(AdServicesThreaded, EventsRaisedOnTheNetworkThreadAreActedOnOnlyInTheFrameLoop) {
    // Declared before the game, which receives only a pointer to it.
    ls::Settings settings;
    // These are real times, kept short because the test really waits for them.
    settings.adNetwork.loadDelaySeconds = 0.01;
    settings.adNetwork.showSeconds = 0.05;
    settings.adNetwork.headlessUser = ls::AdUserPolicy::Watch;
    game::GameOptions o;
    o.settings = &settings;
    game::Game g(o);
    // Makes sure that the network really runs on its own thread; otherwise the checks below would
    // prove nothing.
    ASSERT_EQ(g.adNetwork().clock(), ls::AdClock::Threaded);
    ls::Host& host = g.host();
    const ls::Node* prefab = ls::Assets::of(host).resources().loadTemplate("Services/Ads");
    host.scene().instantiate(*prefab);
    RewardTaker* taker = host.scene().createNode("Window")->add<RewardTaker>();
    // Polls for at most 400 * 5 ms = 2 s, so an event that never comes fails a later check instead
    // of hanging the test.
    const auto waitForQueue = [&] {
        for (int i = 0; i < 400 && host.mainThread().size() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // The first frame starts the services and their loads, and the second one delivers the load
    // events that have queued up in between.
    host.frame(0.02);
    waitForQueue();
    host.frame(0.02);
    ASSERT_TRUE(RewardedAdADS::instance->rewardedAd->isLoaded());

    RewardedAdADS::OpenRewardedAd(grantOn(taker));
    waitForQueue();
    // Both events are raised by now; nothing has acted on them without a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_GE(host.mainThread().size(), 1u);
    EXPECT_EQ(taker->granted, 0);
    // Even the payout delay has not been scheduled, since that happens only when a frame handles
    // the earned event.
    EXPECT_EQ(host.scheduler().pendingCalls(), 0u);

    const uint64_t drainedIn = host.time().frameCount() + 1;
    // 60 frames of 0.02 s make 1.2 s, enough for the payout delay of one second.
    for (int i = 0; i < 60; ++i) host.frame(0.02);
    EXPECT_EQ(taker->granted, 1);
    EXPECT_EQ(taker->grantedOnThread, std::this_thread::get_id());
    // One second is 50 frames of 0.02 s; the bound of 49 leaves one frame for how the first and
    // last are counted.
    EXPECT_GE(taker->grantedInFrame, drainedIn + 49);
}

}  // namespace
