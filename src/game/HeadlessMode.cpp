#include "game/HeadlessMode.h"

#include <cstdio>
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

}  // namespace

int runHeadless(const ls::CommandLine& cl) {
    ls::ScriptedInput input;
    GameOptions opts = optionsFrom(cl);
    if (cl.width) opts.screenWidth = cl.width;
    if (cl.height) opts.screenHeight = cl.height;
    opts.input = &input;
    // Headless frames run faster than real time; the ad network keeps to the frames' clock.
    opts.manualAdClock = true;
    std::unique_ptr<Recording> recording;
    if (!cl.recordFile.empty()) {
        recording = std::make_unique<Recording>();
        recording->prepare(cl, opts);
    }
    ls::CommandLine play = cl;
    if (cl.runs < 0 && cl.frames < 0) play.runs = kDefaultHeadlessRuns;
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
