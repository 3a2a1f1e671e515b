#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "course/ChangeTree.h"
#include "game/Autoplay.h"
#include "game/Game.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Settings.h"
#include "platform/assets/SceneLoader.h"

namespace {

// The headless frame length: a 60 Hz display.
constexpr double kHeadlessFrame = 1.0 / 60.0;
// Without --frames, a headless session ends after this much real time of play.
constexpr int64_t kDefaultHeadlessFrames = 60 * 60;

int runHeadless(const ls::CommandLine& cl) {
    ls::ScriptedInput input;
    game::GameOptions opts;
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    opts.seed = cl.seed;
    if (cl.width) opts.screenWidth = cl.width;
    if (cl.height) opts.screenHeight = cl.height;
    opts.input = &input;
    opts.settingsFile = cl.settingsFile;
    // Headless frames run faster than real time; the ad network keeps to the frames' clock.
    opts.manualAdClock = true;
    opts.saveDir = cl.saveDir;
    game::Game g(opts);
    ls::Host& host = g.host();
    host.loadScene("0");
    if (cl.runs > 0) {
        game::Autoplay autoplay(host, input, cl.seed, kHeadlessFrame);
        for (int run = 1; run <= cl.runs; ++run) {
            if (run > 1) autoplay.reload();
            std::printf("%s\n", game::Autoplay::format(run, autoplay.playRun()).c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    const int64_t frames = cl.frames >= 0 ? cl.frames : kDefaultHeadlessFrames;
    for (int64_t i = 0; i < frames && !host.quitRequested(); ++i) host.frame(kHeadlessFrame);
    std::printf("headless: %lld frames, %.2f s of game time, %llu physics steps\n",
                static_cast<long long>(host.time().frameCount()), host.time().time(),
                static_cast<unsigned long long>(host.totalSteps()));
    return 0;
}

int runTool(const ls::CommandLine& cl) {
    game::GameOptions opts;
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    // Authoring touches files, never the player's saves.
    opts.inMemoryPrefs = true;
    game::Game g(opts);
    if (cl.tool == "change-tree")
        return game::ChangeTree::RunTool(cl.toolArgs, g.host().registry(), g.host().resources());
    std::fprintf(stderr, "longshot: unknown tool '%s'\n", cl.tool.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ls::ParseResult parsed = ls::parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "longshot: %s\nTry 'longshot --help'.\n", parsed.error.c_str());
        return 2;
    }
    const ls::CommandLine& cl = *parsed.options;
    if (cl.help) {
        std::fputs(ls::usageText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("longshot %s\n", LONGSHOT_VERSION);
        return 0;
    }
    try {
        if (!cl.tool.empty()) return runTool(cl);
        return runHeadless(cl);
    } catch (const ls::SettingsError& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
        return 1;
    } catch (const ls::AssetError& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
        return 1;
    }
}
