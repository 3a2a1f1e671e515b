/*
 * Checks how the simulated advertisement network behaves inside a whole game rather than alone.
 * The first two tests run the headless harness, whose network has a manual clock that moves with
 * the frames; the third builds the game directly and gets the threaded clock, so loads finish on
 * their own while the game is torn down. The last test starts the built program as a separate
 * process and compares its exit status and output when the settings file is broken or absent.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "support/BuildPaths.h"
#include "support/HeadlessGame.h"
#include "support/RunCommand.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::HeadlessOptions;

TEST(GameAds, ServicesAreRegisteredFromTheSettings) {
    HeadlessOptions o;
    o.settings.packageId = "org.example.kick";
    o.settings.adNetwork.showSeconds = 3;
    HeadlessGame g(o);
    auto* settings = g.host().services().get<ls::Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->packageId, "org.example.kick");
    auto* sdk = g.host().services().get<ls::AdSdk>();
    auto* network = g.host().services().get<ls::SimulatedAdNetwork>();
    ASSERT_NE(sdk, nullptr);
    // One object is registered under both its interface and its concrete type, so the game and the
    // tests reach the same network.
    ASSERT_EQ(static_cast<ls::AdSdk*>(network), sdk);
    EXPECT_EQ(network->clock(), ls::AdClock::Manual);
    EXPECT_EQ(network->config().showSeconds, 3.0);
}

// The frames drive the network in real time, so neither the slow motion nor a paused game holds
// an advertisement up, and its events arrive inside a frame on the game's thread.
TEST(GameAds, FramesDriveTheNetworkInRealTime) {
    HeadlessOptions o;
    o.frameTime = 0.02;
    HeadlessGame g(o);
    // At a tenth of normal speed, the 2.1 seconds run before the load check are only 0.21 seconds
    // of scaled time, so a network driven by scaled time would still be loading.
    g.host().time().setTimeScale(0.1f);
    auto* sdk = g.host().services().get<ls::AdSdk>();
    auto ad = sdk->createRewarded(g.game().settings().rewardedAdUnitId);
    std::vector<std::string> log;
    const auto gameThread = std::this_thread::get_id();
    ad->onUserEarnedReward(
        [&] { log.push_back(std::this_thread::get_id() == gameThread ? "reward" : "wrong thread"); });
    ad->onClosed([&] { log.push_back("closed"); });
    ad->load(ls::AdRequest{});

    // The checks bracket the moment instead of hitting it, because steps of 0.02 do not add up
    // exactly in binary.
    g.seconds(1.9);
    EXPECT_FALSE(ad->isLoaded());
    g.seconds(0.2);
    ASSERT_TRUE(ad->isLoaded());

    ad->show();
    g.seconds(4.9);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(g.game().adNetwork().screenState().cover);
    g.seconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_FALSE(g.game().adNetwork().screenState().cover);
}

TEST(GameAds, ThreadedGameShutsDownWithAdsInFlight) {
    ls::Settings s;
    // A delay of one millisecond lets loads fall due while the loop is still requesting others and
    // while the game is being destroyed.
    s.adNetwork.loadDelaySeconds = 0.001;
    game::GameOptions o;
    o.settings = &s;
    o.inMemoryPrefs = true;
    auto g = std::make_unique<game::Game>(o);
    EXPECT_EQ(g->adNetwork().clock(), ls::AdClock::Threaded);
    auto* sdk = g->host().services().get<ls::AdSdk>();
    std::vector<std::unique_ptr<ls::InterstitialAd>> ads;
    for (int i = 0; i < 50; ++i) {
        ads.push_back(sdk->createInterstitial("unit"));
        ads.back()->load(ls::AdRequest{});
    }
    // The game goes before the ad objects, so each of the fifty is destroyed after it. There is
    // nothing to compare: the test passes by neither crashing nor hanging.
    g.reset();
    ads.clear();
}

struct Outcome {
    int status;
    std::string output;
};
Outcome run(const std::string& command) {
    const auto r = testing_support::runCommand(command);
    return {r.exitCode, r.output};
}

TEST(GameAds, ProgramRefusesBrokenSettings) {
    namespace fs = std::filesystem;
    const fs::path bad =
        fs::temp_directory_path() / ("longshot-bad-settings-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which writes the file out and
    // closes it before the program reads it.
    std::ofstream(bad) << R"({"adNetwork": {"showSeconds": "long"}})";
    const std::string program = testing_support::longshotBinary() + " --headless --frames 1 --settings ";
    const Outcome broken = run(program + bad.string());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.output,
              "longshot: " + bad.string() +
                  ": \"adNetwork.showSeconds\" must be a number of seconds from 0 to 3600, not \"long\"\n");
    EXPECT_EQ(run(program + bad.string() + ".missing").status, 1);
    fs::remove(bad);
}

}  // namespace
