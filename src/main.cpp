#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "course/ChangeTree.h"
#include "game/Autoplay.h"
#include "game/Game.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Journal.h"
#include "platform/app/JournalSession.h"
#include "platform/app/Settings.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneLoader.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"

namespace {

// The headless frame length: a 60 Hz display.
constexpr double kHeadlessFrame = 1.0 / 60.0;
// Headless with neither --runs nor --frames, the game plays this many runs by itself.
constexpr int kDefaultHeadlessRuns = 3;

// The process's peak resident memory so far in kB (VmHWM), or 0 where the kernel does not say.
long peakMemoryKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

// The game opens on its loading screen, which brings up the main scene "0". An asset folder
// without one (a test scene, say) opens straight on its "0".
void openFirstScene(game::Game& g) {
    const bool hasLoading = std::filesystem::exists(ls::sceneFilePath(g.options().assetDir, "Loading"));
    g.host().loadScene(hasLoading ? "Loading" : "0");
}

// Plays complete runs one after the other, one line each, then a summary. Progress goes to the
// save directory as it is made, so a second session goes on from where this one stopped.
int runAutoplay(game::Game& g, ls::ScriptedInput& input, const ls::CommandLine& cl) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> report(nullptr, std::fclose);
    if (!cl.reportFile.empty()) {
        report.reset(std::fopen(cl.reportFile.c_str(), "w"));
        if (!report) {
            std::fprintf(stderr, "longshot: %s: cannot be written\n", cl.reportFile.c_str());
            return 1;
        }
    }
    if (report) {
        // The report's first line says what made it: the balance report shows it over its charts.
        const ls::PreferencesStore& saved = g.prefs();
        const nlohmann::json header = {{"header", true},
                                       {"build", LONGSHOT_VERSION},
                                       {"seed", cl.seed},
                                       {"runs", cl.runs},
                                       {"startLevel", saved.getInt("Lv")},
                                       {"startGold", saved.getInt("Gold")},
                                       {"settings", nlohmann::json::parse(ls::settingsToJson(g.settings()))},
                                       {"policy", nlohmann::json::parse(game::Autoplay::policyJson())}};
        std::fprintf(report.get(), "%s\n", header.dump().c_str());
    }
    game::Autoplay autoplay(g.host(), input, cl.seed, kHeadlessFrame);
    int cutOff = 0, interstitials = 0, tripled = 0, bought = 0, freeLevels = 0, penalties = 0, goals = 0;
    int rewardedAds = 0, birds = 0;
    double playSeconds = 0;
    int64_t paid = 0, spent = 0, offers = 0;
    // The store and the wheel: balls bought, spins and what they paid in gold.
    int ballsBought = 0, spins = 0, spinBalls = 0;
    int64_t spinGold = 0;
    double gameSeconds = 0;
    long peakAt10 = 0;
    game::RunResult last;
    for (int run = 1; run <= cl.runs; ++run) {
        last = autoplay.playRun();
        std::printf("%s\n", game::Autoplay::format(run, last).c_str());
        std::fflush(stdout);
        if (report) std::fprintf(report.get(), "%s\n", game::Autoplay::toJson(run, last).c_str());
        cutOff += !last.finished;
        interstitials += last.interstitial;
        tripled += last.tripled;
        penalties += last.penalty;
        goals += last.goal;
        bought += last.upgradesBought;
        freeLevels += last.freeLevels;
        offers += last.offerGold;
        paid += last.goldPaid;
        spent += last.goldSpent;
        gameSeconds += last.gameSeconds;
        playSeconds += last.playSeconds;
        rewardedAds += last.rewardedAds;
        birds += last.birds;
        ballsBought += last.ballsBought;
        for (const game::SpinPrize& p : last.spins) {
            ++spins;
            if (p.kind == "Gold") spinGold += p.num;
            spinBalls += p.kind == "Ball";
        }
        if (run == 10) peakAt10 = peakMemoryKb();
    }
    const long peak = peakMemoryKb();
    char memory[160];
    if (peakAt10 > 0 && cl.runs > 10) {
        std::snprintf(memory, sizeof memory, "peak memory %ld kB after 10 runs, %ld kB after %d (%+.1f%%)",
                      peakAt10, peak, cl.runs,
                      100.0 * static_cast<double>(peak - peakAt10) / static_cast<double>(peakAt10));
    } else {
        std::snprintf(memory, sizeof memory, "peak memory %ld kB after %d runs", peak, cl.runs);
    }
    std::printf(
        "summary: %d runs%s, %d penalties, %d goals, gold paid %lld, offers %lld, spent %lld, gold %d, level "
        "%d, "
        "record %d ft, %d interstitials, %d tripled, %d upgrades, %d free, tracks %d/%d/%d, %d balls and %d "
        "kickers owned, %d balls bought, %d spins paying %lld gold and %d balls, %.1f s of game "
        "time; "
        "%s\n",
        cl.runs, cutOff ? (" (" + std::to_string(cutOff) + " cut off)").c_str() : "", penalties, goals,
        static_cast<long long>(paid), static_cast<long long>(offers), static_cast<long long>(spent),
        last.goldAfter, last.level, last.record, interstitials, tripled, bought, freeLevels, last.powerLv,
        last.bounceLv, last.offlineLv, last.ballsOwned, last.rolesOwned, ballsBought, spins,
        static_cast<long long>(spinGold), spinBalls, gameSeconds, memory);
    if (report) {
        nlohmann::json summary = {{"summary", true},
                                  {"runs", cl.runs},
                                  {"cutOff", cutOff},
                                  {"penalties", penalties},
                                  {"goals", goals},
                                  {"goldPaid", paid},
                                  {"offerGold", offers},
                                  {"goldSpent", spent},
                                  {"gold", last.goldAfter},
                                  {"level", last.level},
                                  {"record", last.record},
                                  {"interstitials", interstitials},
                                  {"tripled", tripled},
                                  {"upgrades", bought},
                                  {"upgradesBought", bought},
                                  {"freeLevels", freeLevels},
                                  {"powerLv", last.powerLv},
                                  {"bounceLv", last.bounceLv},
                                  {"offlineLv", last.offlineLv},
                                  {"gameSeconds", gameSeconds},
                                  {"playSeconds", playSeconds},
                                  {"rewardedAds", rewardedAds},
                                  {"birds", birds},
                                  {"ballsOwned", last.ballsOwned},
                                  {"rolesOwned", last.rolesOwned},
                                  {"ballsBought", ballsBought},
                                  {"spins", spins},
                                  {"spinGold", spinGold},
                                  {"spinBalls", spinBalls},
                                  {"peakMemoryKb", peak},
                                  {"peakMemoryKbAt10", peakAt10}};
        std::fprintf(report.get(), "%s\n", summary.dump().c_str());
    }
    return 0;
}

// What every way of running the game takes from the command line alike.
game::GameOptions optionsFrom(const ls::CommandLine& cl) {
    game::GameOptions opts;
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    opts.seed = cl.seed;
    opts.settingsFile = cl.settingsFile;
    opts.saveDir = cl.saveDir;
    return opts;
}

// What a session being recorded needs before the game is built: the settings in force, read
// once, and the clock the game will read, which the journal keeps frame by frame.
struct Recording {
    ls::Settings settings;
    ls::FixedClock clock;

    void prepare(const ls::CommandLine& cl, game::GameOptions& opts) {
        settings = ls::loadSettings(cl.settingsFile);
        opts.settings = &settings;
        clock.set(ls::SystemClock().now());
        opts.clock = &clock;
        // The network's timers run on the frames' clock, so its events land in the same frames
        // of a replay.
        opts.manualAdClock = true;
    }
};

ls::Journal::Save savedProgress(game::Game& g) {
    auto* saved = dynamic_cast<ls::SqlitePreferences*>(&g.prefs());
    return saved ? saved->entries() : ls::Journal::Save{};
}

// Loads the first scene; when recording, the journal's header is written around the load (the
// seed's check before it, the state's after it) and the recorder starts with the first frame.
std::unique_ptr<ls::JournalRecorder> loadFirstScene(game::Game& g, const ls::CommandLine& cl,
                                                    Recording* recording, ls::JournalDriver driver,
                                                    ls::WindowSize window, ls::WindowSize drawable) {
    ls::Host& host = g.host();
    if (!recording) {
        openFirstScene(g);
        return nullptr;
    }
    auto recorder =
        std::make_unique<ls::JournalRecorder>(cl.recordFile, host, recording->clock, g.adNetwork());
    ls::JournalHeader h;
    h.build = LONGSHOT_VERSION;
    h.content = ls::contentDigest(g.options().assetDir);
    h.seed = cl.seed;
    h.settings = ls::settingsToJson(g.settings());
    h.screenWidth = host.screen().width;
    h.screenHeight = host.screen().height;
    h.windowWidth = window.width;
    h.windowHeight = window.height;
    h.drawableWidth = drawable.width;
    h.drawableHeight = drawable.height;
    h.simulatedViewer = g.options().simulatedAdUser;
    h.driver = driver;
    h.clock = recording->clock.now();
    h.save = savedProgress(g);
    h.seedCheck = ls::seedCheck(host.random());
    openFirstScene(g);
    const ls::Journal::Save loaded = savedProgress(g);
    h.startCheck = ls::stateCheck(host, &loaded);
    recorder->begin(h);
    return recorder;
}

int runHeadless(const ls::CommandLine& cl) {
    ls::ScriptedInput input;
    game::GameOptions opts = optionsFrom(cl);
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
    game::Game g(opts);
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
    if (play.runs > 0) return runAutoplay(g, input, play);
    for (int64_t i = 0; i < cl.frames && !host.quitRequested(); ++i) host.frame(kHeadlessFrame);
    std::printf("headless: %lld frames, %.2f s of game time, %llu physics steps, scene \"%s\"\n",
                static_cast<long long>(host.time().frameCount()), host.time().time(),
                static_cast<unsigned long long>(host.totalSteps()), host.scene().name().c_str());
    return 0;
}

// A frame longer than this (a stall, a dragged window) counts as this long, so the game never
// jumps ahead by more than a few physics steps.
constexpr double kMaxFrameTime = 0.1;
// The pace the limiter keeps when the swap does not wait for the display.
constexpr double kTargetFrameTime = 1.0 / 60.0;

// The game sees the portrait screen inside the window, whatever the window's shape.
void matchScreen(ls::Window& window, game::Game& g) {
    const ls::WindowSize drawable = window.drawableSize();
    g.host().screen() = ls::portraitScreen(drawable.width, drawable.height);
    if (ls::SdlInput* input = g.sdlInput()) input->setSizes(window.windowSize(), drawable);
}

// Scripted taps and drags go through SDL's own event queue, so they take the same road as the
// player's. Their pixels are the game screen's, like every position the game sees.
void pushScriptedInput(const ls::CommandLine& cl, int64_t frame, const ls::Window& window) {
    const ls::WindowSize drawable = window.drawableSize();
    const ls::Screen screen = ls::portraitScreen(drawable.width, drawable.height);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.sdl(), &w, &h);
    auto toWindow = [&](float screenX, float screenY) {
        const float x = screenX + static_cast<float>(screen.left),
                    y = screenY + static_cast<float>(screen.bottom);
        return std::pair<int, int>(
            static_cast<int>(x * static_cast<float>(w) / static_cast<float>(drawable.width)),
            static_cast<int>((static_cast<float>(drawable.height) - y) * static_cast<float>(h) /
                             static_cast<float>(drawable.height)));
    };
    auto button = [&](bool down, float x, float y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window.sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        std::tie(e.button.x, e.button.y) = toWindow(x, y);
        SDL_PushEvent(&e);
    };
    for (const auto& tap : cl.taps) {
        if (tap.frame == frame) button(true, tap.x, tap.y);
        if (tap.frame + 2 == frame) button(false, tap.x, tap.y);
    }
    for (const auto& drag : cl.drags) {
        const int64_t i = frame - drag.frame;
        const auto n = static_cast<int64_t>(drag.points.size());
        if (i < 0 || i > n) continue;
        if (i == 0) {
            button(true, drag.points[0].first, drag.points[0].second);
        } else if (i < n) {
            const auto [fromX, fromY] = toWindow(drag.points[i - 1].first, drag.points[i - 1].second);
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window.sdl());
            e.motion.state = SDL_BUTTON_LMASK;
            std::tie(e.motion.x, e.motion.y) = toWindow(drag.points[i].first, drag.points[i].second);
            e.motion.xrel = e.motion.x - fromX;
            e.motion.yrel = e.motion.y - fromY;
            SDL_PushEvent(&e);
        } else {
            button(false, drag.points[n - 1].first, drag.points[n - 1].second);
        }
    }
}

// The frame just drawn as PNG; read before the swap, after which the back buffer's content is
// undefined.
bool writeScreenshot(game::Game& g, const std::string& file) {
    ls::Renderer::Image image;
    if (!g.renderer()->readFrame(image)) {
        std::fprintf(stderr, "longshot: cannot read the frame back for %s\n", file.c_str());
        return false;
    }
    try {
        ls::writePng(file, image);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "longshot: %s\n", ex.what());
        return false;
    }
    return true;
}

int runWindowed(const ls::CommandLine& cl) {
    const bool screenshot = !cl.screenshotFile.empty();
    if (screenshot && cl.frames < 1) {
        std::fprintf(stderr, "longshot: --screenshot needs --frames N (1 or more)\n");
        return 2;
    }
    ls::WindowOptions wo;
    if (cl.width) wo.width = cl.width;
    if (cl.height) wo.height = cl.height;
    std::unique_ptr<ls::Window> window;
    try {
        window = std::make_unique<ls::Window>(wo);
    } catch (const ls::WindowError& e) {
        std::fprintf(stderr, "longshot: %s; run with --headless to play without a window\n", e.what());
        return 1;
    }

    game::GameOptions opts = optionsFrom(cl);
    const ls::WindowSize drawable = window->drawableSize();
    const ls::Screen screen = ls::portraitScreen(drawable.width, drawable.height);
    opts.screenWidth = screen.width;
    opts.screenHeight = screen.height;
    opts.sdlInput = true;
    // A screenshot is a picture, and a test's picture should not make noise or rumble.
    opts.sdlAudio = !screenshot;
    opts.sdlDevice = !screenshot;
    opts.glRenderer = true;
    opts.fullDetail = cl.fullDetail;
    // The player closes advertisements with their button; a screenshot run has nobody to do it.
    opts.simulatedAdUser = screenshot;
    // ...and its advertisements keep to the frames' clock, so a banner's arrival does not depend on
    // how fast the machine renders.
    opts.manualAdClock = screenshot;
    std::unique_ptr<Recording> recording;
    if (!cl.recordFile.empty()) {
        recording = std::make_unique<Recording>();
        recording->prepare(cl, opts);
    }
    game::Game g(opts);
    matchScreen(*window, g);
    ls::Host& host = g.host();
    auto recorder = loadFirstScene(g, cl, recording.get(), {}, window->windowSize(), window->drawableSize());

    // A screenshot run steps whole 60 Hz frames as fast as it can, so frame N shows the same
    // moment of the game on every machine.
    ls::FrameLimiter limiter(kTargetFrameTime);
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double frameTime = kTargetFrameTime;
    for (int64_t frame = 0; cl.frames < 0 || frame < cl.frames; ++frame) {
        pushScriptedInput(cl, frame, *window);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window->handleEvent(e);
            g.handleEvent(e);
            if (recorder) recorder->capture(e);
        }
        if (window->quitRequested() || host.quitRequested()) break;
        if (window->takeResized()) {
            matchScreen(*window, g);
            if (recorder) recorder->resized(window->windowSize(), window->drawableSize());
        }

        host.frame(screenshot ? kTargetFrameTime : frameTime);

        if (screenshot && frame + 1 == cl.frames && !writeScreenshot(g, cl.screenshotFile)) return 1;
        window->swap();
        if (!screenshot) {
            const Uint64 now = SDL_GetPerformanceCounter();
            const double wait = limiter.delay(static_cast<double>(now) / ticks);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        frameTime = std::clamp(static_cast<double>(now - last) / ticks, 0.0, kMaxFrameTime);
        last = now;
    }
    return 0;
}

// The save folder a replay starts from: the one given, which must hold no progress yet, or a
// temporary one that goes when the replay ends.
class FreshSaveDir {
public:
    explicit FreshSaveDir(const std::string& given) {
        namespace fs = std::filesystem;
        if (!given.empty()) {
            if (fs::exists(fs::path(given) / ls::SqlitePreferences::kFileName))
                throw ls::JournalError(
                    "--save-dir " + given +
                    " already holds saved progress; a replay starts from a fresh save folder");
            path_ = given;
            return;
        }
        std::string templ = (fs::temp_directory_path() / "longshot-replay-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw ls::JournalError("cannot make a save folder for the replay");
        path_ = templ;
        temporary_ = true;
    }
    ~FreshSaveDir() {
        std::error_code ec;
        if (temporary_) std::filesystem::remove_all(path_, ec);
    }
    FreshSaveDir(const FreshSaveDir&) = delete;
    FreshSaveDir& operator=(const FreshSaveDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool temporary_ = false;
};

// Plays a journal back, headless or in a window, from a fresh save folder holding the progress
// the recording started from. Every frame is checked against the recording as it is played.
int runReplay(const ls::CommandLine& cl) {
    const ls::Journal journal = ls::readJournal(cl.replayFile);
    const ls::JournalHeader& h = journal.header;
    const bool autoplay = h.driver.name == "autoplay";
    const bool screenshot = !cl.screenshotFile.empty();
    if (autoplay && !cl.headless)
        throw ls::JournalError(cl.replayFile +
                               ": a journal of the headless autoplay replays with --headless");
    if (screenshot && cl.headless) {
        std::fprintf(stderr, "longshot: --screenshot needs a window; leave out --headless\n");
        return 2;
    }
    if (cl.frames > static_cast<int64_t>(journal.frames.size()) && !autoplay)
        throw ls::JournalError(cl.replayFile + " holds " + std::to_string(journal.frames.size()) +
                               " whole frames, not " + std::to_string(cl.frames));
    const int64_t frames = cl.frames >= 0 ? cl.frames : static_cast<int64_t>(journal.frames.size());

    game::GameOptions opts;
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    const ls::Settings settings = ls::checkJournal(journal, opts.assetDir);
    opts.settings = &settings;
    opts.seed = h.seed;
    const ls::WindowSize recordedWindow{h.windowWidth, h.windowHeight},
        recordedDrawable{h.drawableWidth, h.drawableHeight};
    const ls::Screen screen = ls::portraitScreen(h.drawableWidth, h.drawableHeight);
    if (screen.width != h.screenWidth || screen.height != h.screenHeight)
        throw ls::JournalError(cl.replayFile + ": the screen of " + std::to_string(h.screenWidth) + " x " +
                               std::to_string(h.screenHeight) + " pixels is not what this build shows in a " +
                               std::to_string(h.drawableWidth) + " x " + std::to_string(h.drawableHeight) +
                               " window");
    opts.screenWidth = screen.width;
    opts.screenHeight = screen.height;
    ls::FixedClock clock(h.clock);
    opts.clock = &clock;
    opts.manualAdClock = true;
    opts.simulatedAdUser = h.simulatedViewer;
    const FreshSaveDir saves(cl.saveDir);
    opts.saveDir = saves.path();
    ls::ScriptedInput scripted;
    if (autoplay) {
        opts.input = &scripted;
    } else {
        // The recorded window events take the road they took in the window, headless too.
        opts.sdlInput = true;
    }

    std::unique_ptr<ls::Window> window;
    if (!cl.headless) {
        ls::WindowOptions wo;
        wo.width = h.windowWidth;
        wo.height = h.windowHeight;
        try {
            window = std::make_unique<ls::Window>(wo);
        } catch (const ls::WindowError& e) {
            std::fprintf(stderr, "longshot: %s; replay with --headless to play it without a window\n",
                         e.what());
            return 1;
        }
        const ls::WindowSize drawable = window->drawableSize(), size = window->windowSize();
        if (!(drawable == recordedDrawable) || !(size == recordedWindow))
            throw ls::JournalError(
                cl.replayFile + ": recorded in a window of " + std::to_string(h.windowWidth) + " x " +
                std::to_string(h.windowHeight) + " points, " + std::to_string(h.screenWidth) + " x " +
                std::to_string(h.screenHeight) + " pixels; this display gives " + std::to_string(size.width) +
                " x " + std::to_string(size.height) + ", " + std::to_string(drawable.width) + " x " +
                std::to_string(drawable.height) + "; replay it with --headless");
        opts.glRenderer = true;
        opts.fullDetail = cl.fullDetail;
        opts.sdlAudio = !screenshot;
    }

    game::Game g(opts);
    ls::Host& host = g.host();
    for (const auto& [key, value] : h.save) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            g.prefs().setInt(key, *i);
        } else {
            g.prefs().setString(key, std::get<std::string>(value));
        }
    }
    if (g.sdlInput())
        g.sdlInput()->setSizes({h.windowWidth, h.windowHeight}, {h.screenWidth, h.screenHeight});
    ls::checkJournalSeed(journal, host.random());
    openFirstScene(g);
    ls::checkJournalStart(journal, host, savedProgress(g));
    ls::JournalPlayer player(journal, host, clock, g.adNetwork());
    player.setLimit(static_cast<uint64_t>(frames));

    if (autoplay) {
        ls::CommandLine play;
        play.seed = h.seed;
        play.runs = h.driver.runs;
        try {
            runAutoplay(g, scripted, play);
        } catch (const ls::JournalEnded&) {
        }
    } else {
        const uint32_t windowId = window ? SDL_GetWindowID(window->sdl()) : 0;
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        auto now = [ticks] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticks; };
        double due = now();
        while (const ls::JournalFrame* f = player.upcoming()) {
            if (window) {
                // The person watching can close the window; the game hears only the journal.
                SDL_Event e;
                while (SDL_PollEvent(&e)) window->handleEvent(e);
                if (window->quitRequested()) break;
            }
            for (const ls::JournalEvent& e : f->events) {
                if (e.kind != ls::JournalEvent::Kind::Resize) continue;
                host.screen() = ls::portraitScreen(e.dx, e.dy);
                if (g.sdlInput()) g.sdlInput()->setSizes({e.x, e.y}, {e.dx, e.dy});
            }
            for (const SDL_Event& e : ls::sdlEventsOf(*f, windowId)) g.handleEvent(e);
            const double length = f->length;
            host.frame(length);
            if (!window) continue;
            if (screenshot && player.framesPlayed() == static_cast<uint64_t>(frames) &&
                !writeScreenshot(g, cl.screenshotFile))
                return 1;
            window->swap();
            if (!screenshot) {
                // At the pace it was played; a replay that fell behind does not rush to catch up.
                due += length;
                const double wait = due - now();
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
                if (wait < -kMaxFrameTime) due = now();
            }
        }
    }
    std::printf("replay: %llu of %zu frames of %s played as recorded%s\n",
                static_cast<unsigned long long>(player.framesPlayed()), journal.frames.size(),
                cl.replayFile.c_str(), journal.cutShort ? " (the journal was cut short)" : "");
    std::printf("replay: gold %d, level %d, record %d ft\n", g.prefs().getInt("Gold"), g.prefs().getInt("Lv"),
                g.prefs().getInt("recordDir"));
    return 0;
}

int runTool(const ls::CommandLine& cl) {
    game::GameOptions opts;
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    // Authoring touches files, never the player's saves or settings.
    opts.inMemoryPrefs = true;
    game::Game g(opts);
    if (cl.tool == "change-tree")
        return game::ChangeTree::RunTool(cl.toolArgs, ls::Assets::of(g.host()).registry(),
                                         ls::Assets::of(g.host()).resources());
    std::fprintf(stderr, "longshot: unknown tool '%s'\n", cl.tool.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Every frame frees and takes back a few hundred kB (texts, draw lists, destroyed tiles). By
    // default glibc hands the top of the heap back to the system once 128 kB are free, only to grow
    // it again a moment later; keeping up to 64 MB costs nothing the game does not use anyway.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
        if (!cl.replayFile.empty()) return runReplay(cl);
        if (cl.headless) return runHeadless(cl);
        return runWindowed(cl);
    } catch (const ls::SettingsError& e) {
        std::fprintf(stderr, "longshot: %s\n", e.what());
        return 1;
    } catch (const ls::JournalError& e) {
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
