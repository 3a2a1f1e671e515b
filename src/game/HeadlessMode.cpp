#include "game/HeadlessMode.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "game/AutoplayMode.h"
#include "game/Game.h"
#include "game/Startup.h"
#include "platform/app/CommandLine.h"
#include "platform/app/JournalSession.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

namespace {

// Headless with neither --runs nor --frames, the game plays this many runs by itself.
constexpr int kDefaultHeadlessRuns = 3;

// The loading screen plays until the main scene takes over at the end of a frame; the frame
// after that is the main scene's first. Its end is told on the monotonic clock, which the
// benchmark compares with the moment it started the program, together with the processor time
// the process has spent, which the neighbours' load does not inflate.
int playToFirstMainFrame(Game& g) {
    ls::Host& host = g.host();
    // A loading screen that never lets go (content waiting on a load that never ends) is a
    // fault to report, not to wait for.
    constexpr int64_t kLongestLoading = 60 * 60;
    while (host.scene().name() != "0") {
        if (host.time().frameCount() >= kLongestLoading) {
            std::fprintf(stderr, "longshot: the main scene did not come up within %lld frames\n",
                         static_cast<long long>(kLongestLoading));
            return 1;
        }
        host.frame(kHeadlessFrame);
        checkSaved(g);
    }
    host.frame(kHeadlessFrame);
    checkSaved(g);
    const double monotonic =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf(
        "startup: scene \"0\" played its first frame (frame %lld) at %.6f s on the monotonic clock, "
        "after %.1f ms of processor time\n",
        static_cast<long long>(host.time().frameCount()), monotonic,
        static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6);
    return 0;
}

}  // namespace

int runHeadless(const ls::CommandLine& cl) {
    ls::ScriptedInput input;
    GameOptions opts = optionsFrom(cl);
    if (cl.width) opts.screenWidth = cl.width;
    if (cl.height) opts.screenHeight = cl.height;
    opts.input = &input;
    // Nothing draws a headless game; what it plays is the same drawn or not.
    opts.drawn = false;
    // Headless frames run faster than real time; the ad network keeps to the frames' clock.
    opts.manualAdClock = true;
    std::unique_ptr<Recording> recording;
    if (!cl.recordFile.empty()) {
        recording = std::make_unique<Recording>();
        recording->prepare(cl, opts);
    }
    ls::CommandLine play = cl;
    if (cl.runs < 0 && cl.frames < 0 && !cl.startup) play.runs = kDefaultHeadlessRuns;
    Game g(opts);
    ls::Host& host = g.host();
    if (!cl.physicsTraceFile.empty() &&
        !host.services().get<ls::PhysicsWorld>()->traceTo(cl.physicsTraceFile)) {
        std::fprintf(stderr, "longshot: %s: cannot be written\n", cl.physicsTraceFile.c_str());
        return 1;
    }
    ls::JournalDriver driver;
    if (play.runs > 0) driver = {"autoplay", play.runs};
    const ls::WindowSize screen{opts.screenWidth, opts.screenHeight};
    auto recorder = loadFirstScene(g, cl, recording.get(), driver, screen, screen);
    if (play.runs > 0) {
        // The autoplay's fingers go into the journal as a window's pointer would, so a replay can
        // tell that it makes them again, event for event.
        if (recorder)
            input.setObserver([&recorder, &host](const ls::ScriptedInput::PointerEvent& e) {
                recorder->capture(ls::journalEventOf(e, host.screen()));
            });
        const int status = runAutoplay(g, input, play);
        input.setObserver(nullptr);
        return status;
    }
    if (cl.startup) return playToFirstMainFrame(g);
    checkSaved(g);
    for (int64_t i = 0; i < cl.frames; ++i) {
        host.frame(kHeadlessFrame);
        checkSaved(g);
    }
    std::printf("headless: %lld frames, %.2f s of game time, %llu physics steps, scene \"%s\"\n",
                static_cast<long long>(host.time().frameCount()), host.time().time(),
                static_cast<unsigned long long>(host.totalSteps()), host.scene().name().c_str());
    return 0;
}

}  // namespace game
