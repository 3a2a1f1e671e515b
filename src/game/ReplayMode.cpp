/*
 * Plays a recorded journal again in a newly built game and stops with an error where the two
 * cannot agree. The journal's header supplies the seed, clock, screen and starting progress; these
 * are set up and checked in order before the first frame runs. From there a journal of the
 * autoplay lets the autoplay make its moves again and compares its pointer, while a player's
 * journal is fed to the game frame by frame with its events. Mismatches leave as JournalError,
 * while a window that does not open or a picture that cannot be written gives status 1.
 */
#include "game/ReplayMode.h"

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <variant>

#include "game/AutoplayMode.h"
#include "game/Game.h"
#include "game/Startup.h"
#include "game/WindowedMode.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Journal.h"
#include "platform/app/JournalSession.h"
#include "platform/app/Window.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInput.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/render/Renderer.h"

namespace game {

namespace {

// The save folder a replay starts from: the one given, which must hold no progress yet, or a
// temporary one that goes when the replay ends.
class FreshSaveDir {
public:
    explicit FreshSaveDir(const std::string& given) {
        namespace fs = std::filesystem;
        if (!given.empty()) {
            // The test is for the progress database alone, so a folder holding other files is
            // accepted, and so is a path that does not exist yet.
            if (fs::exists(fs::path(given) / ls::SqlitePreferences::kFileName))
                throw ls::JournalError(
                    "--save-dir " + given +
                    " already holds saved progress; a replay starts from a fresh save folder");
            path_ = given;
            return;
        }
        std::string templ = (fs::temp_directory_path() / "longshot-replay-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer;
        // afterwards templ holds the name of the folder it made.
        if (!mkdtemp(templ.data())) throw ls::JournalError("cannot make a save folder for the replay");
        path_ = templ;
        // Set only once the folder exists and is ours, so the destructor never removes a folder
        // the user named.
        temporary_ = true;
    }
    ~FreshSaveDir() {
        // Failure to remove the folder is reported in ec and ignored, since an exception must not
        // leave a destructor.
        std::error_code ec;
        if (temporary_) std::filesystem::remove_all(path_, ec);
    }
    // Two copies would own the same temporary folder, and the first to go would delete it under
    // the other.
    FreshSaveDir(const FreshSaveDir&) = delete;
    FreshSaveDir& operator=(const FreshSaveDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool temporary_ = false;
};

// The screen the recording showed, which this build must show in the same drawable too.
ls::Screen recordedScreen(const ls::JournalHeader& h, const std::string& file) {
    // Worked out again from the drawable rather than taken from the header, so a build that fits
    // the screen differently is refused before any recorded pointer position is used.
    const ls::Screen screen = ls::portraitScreen(h.drawableWidth, h.drawableHeight);
    if (screen.width != h.screenWidth || screen.height != h.screenHeight)
        throw ls::JournalError(file + ": the screen of " + std::to_string(h.screenWidth) + " x " +
                               std::to_string(h.screenHeight) + " pixels is not what this build shows in a " +
                               std::to_string(h.drawableWidth) + " x " + std::to_string(h.drawableHeight) +
                               " window");
    return screen;
}

// A window of the recorded size; null, with the reason on stderr, when none opens. A display
// that gives another size than the recording had cannot replay it.
std::unique_ptr<ls::Window> openReplayWindow(const ls::JournalHeader& h, const std::string& file, bool gles) {
    ls::WindowOptions wo;
    wo.width = h.windowWidth;
    wo.height = h.windowHeight;
    wo.screenSwitch = false;
    wo.gles = gles;
    std::unique_ptr<ls::Window> window;
    try {
        // Only a window that fails to open is handled here; the size mismatch below throws
        // JournalError, which passes on to the caller.
        window = std::make_unique<ls::Window>(wo);
    } catch (const ls::WindowError& e) {
        std::fprintf(stderr, "longshot: %s; replay with --headless to play it without a window\n", e.what());
        return nullptr;
    }
    const ls::WindowSize recordedWindow{h.windowWidth, h.windowHeight},
        recordedDrawable{h.drawableWidth, h.drawableHeight};
    const ls::WindowSize drawable = window->drawableSize(), size = window->windowSize();
    // Both sizes count, because points and pixels can differ: a window of 360 x 640 points has 720
    // x 1280 pixels on a display of scale 2, but only 360 x 640 on one of scale 1.
    if (!(drawable == recordedDrawable) || !(size == recordedWindow))
        throw ls::JournalError(file + ": recorded in a window of " + std::to_string(h.windowWidth) + " x " +
                               std::to_string(h.windowHeight) + " points, " + std::to_string(h.screenWidth) +
                               " x " + std::to_string(h.screenHeight) + " pixels; this display gives " +
                               std::to_string(size.width) + " x " + std::to_string(size.height) + ", " +
                               std::to_string(drawable.width) + " x " + std::to_string(drawable.height) +
                               "; replay it with --headless");
    return window;
}

// The progress the recording started from, written into the fresh save folder.
void restoreSave(Game& g, const ls::Journal::Save& save) {
    // A value that is not an int32_t is taken to be a string; std::get would throw for any other
    // type.
    for (const auto& [key, value] : save) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            g.prefs().setInt(key, *i);
        } else {
            g.prefs().setString(key, std::get<std::string>(value));
        }
    }
}

// The recorded frames of a player's game, each with the events it heard; false when the
// screenshot asked for cannot be written.
bool playRecordedFrames(Game& g, ls::JournalPlayer& player, ls::Window* window, const ls::CommandLine& cl,
                        int64_t frames) {
    ls::Host& host = g.host();
    const bool screenshot = !cl.screenshotFile.empty() || !cl.shots.empty();
    const uint32_t windowId = window ? SDL_GetWindowID(window->sdl()) : 0;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [ticks] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticks; };
    // The moment the next frame is due on the wall clock, in seconds; it serves only the pacing at
    // the end of the loop.
    double due = now();
    while (const ls::JournalFrame* f = player.upcoming()) {
        if (window) {
            // The person watching can close the window; the game hears only the journal.
            SDL_Event e;
            bool escape = false;
            while (SDL_PollEvent(&e)) {
                window->handleEvent(e);
                // Escape is the game's own key, but the watcher of a replay plays no game.
                escape = escape || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE);
            }
            // Leaving early still returns true, so runReplay prints its summary with the number of
            // frames played so far.
            if (window->quitRequested() || escape) break;
        }
        // Resizes are applied before the frame's events are handed over, so those are read against
        // the new size. With several in one frame the last one stands.
        for (const ls::JournalEvent& e : f->events) {
            if (e.kind != ls::JournalEvent::Kind::Resize) continue;
            host.screen() = ls::portraitScreen(e.dx, e.dy);
            if (g.sdlInput()) g.sdlInput()->setSizes({e.x, e.y}, {e.dx, e.dy});
        }
        for (const SDL_Event& e : ls::sdlEventsOf(*f, windowId)) g.handleEvent(e);
        // The game steps by the recorded length, not by time measured now; the same length paces
        // the window below.
        const double length = f->length;
        // As in a new game's run of shots, only the frames pictured are drawn.
        const auto frame = static_cast<int64_t>(player.framesPlayed());
        // Without a list of shots every frame in the window is drawn. With shots at frames 10 and
        // 20, the others are played but not presented. The index is read before host.frame, so the
        // first frame is 0.
        const bool drawn = window && (cl.shots.empty() || std::any_of(cl.shots.begin(), cl.shots.end(),
                                                                      [&](const ls::CommandLine::Shot& s) {
                                                                          return s.frame == frame;
                                                                      }));
        if (window && !cl.shots.empty()) host.setPresenter(drawn ? g.renderer() : nullptr);
        host.frame(length);
        checkSaved(g);
        if (!window) continue;
        // After host.frame the count includes this frame, so with 300 frames the screenshot is
        // taken when it reaches 300. Pictures come before the swap, after which OpenGL leaves the
        // back buffer undefined.
        if (!cl.screenshotFile.empty() && player.framesPlayed() == static_cast<uint64_t>(frames) &&
            !writeScreenshot(g, cl))
            return false;
        for (const ls::CommandLine::Shot& shot : cl.shots)
            if (shot.frame == frame && !writePicture(g, cl, shot.file)) return false;
        if (!drawn) continue;
        window->swap();
        if (!screenshot) {
            // At the pace it was played; a replay that fell behind does not rush to catch up.
            due += length;
            // Measured from the due time, not the last frame, so one long sleep shortens the next.
            // If due moves from 10.000 to 10.016 and it is now 10.010, the wait is 0.006 s. A
            // small lag is made up by skipping sleeps; one beyond kMaxFrameTime is dropped by
            // starting again from now.
            const double wait = due - now();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            if (wait < -kMaxFrameTime) due = now();
        }
    }
    return true;
}

}  // namespace

// Builds the game from the journal, plays it and returns the exit status. The order matters:
// everything the options point to is made before the game, and the checks surround the opening of
// the first scene.
int runReplay(const ls::CommandLine& cl) {
    const ls::Journal journal = ls::readJournal(cl.replayFile);
    const ls::JournalHeader& h = journal.header;
    const bool autoplay = h.driver.name == "autoplay";
    const bool screenshot = !cl.screenshotFile.empty() || !cl.shots.empty();
    if (autoplay && !cl.headless)
        throw ls::JournalError(cl.replayFile +
                               ": a journal of the headless autoplay replays with --headless");
    if (cl.frames > static_cast<int64_t>(journal.frames.size()) && !autoplay)
        throw ls::JournalError(cl.replayFile + " holds " + std::to_string(journal.frames.size()) +
                               " whole frames, not " + std::to_string(cl.frames));
    // A negative count means none was given, so the whole journal is played: of 300 frames, a
    // count of 120 plays 120 and no count plays 300.
    const int64_t frames = cl.frames >= 0 ? cl.frames : static_cast<int64_t>(journal.frames.size());

    GameOptions opts;
    if (!cl.assetDir.empty()) opts.assetDir = cl.assetDir;
    // Needs opts.assetDir already settled. The settings it returns go to the game directly and win
    // over any settings file on this machine.
    const ls::Settings settings = ls::checkJournal(journal, opts.assetDir);
    opts.settings = &settings;
    opts.seed = h.seed;
    const ls::Screen screen = recordedScreen(h, cl.replayFile);
    opts.screenWidth = screen.width;
    opts.screenHeight = screen.height;
    // The game and the journal player share this one clock, so it has to outlive both.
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
        window = openReplayWindow(h, cl.replayFile, cl.gles);
        if (!window) return 1;
        opts.glRenderer = true;
        opts.fullDetail = cl.fullDetail;
        opts.gles = cl.gles;
        // A screenshot run is not held to the recorded pace, so it plays without sound.
        opts.sdlAudio = !screenshot;
    }

    // Declared after the window, save folder, clock and scripted input, so it is destroyed before
    // them: its renderer still has a context, and the temporary folder is removed only after the
    // game has gone.
    Game g(opts);
    // Must come before the first scene opens, as components may read progress while they start;
    // checkJournalStart then compares the result.
    restoreSave(g, h.save);
    if (g.sdlInput())
        g.sdlInput()->setSizes({h.windowWidth, h.windowHeight}, {h.screenWidth, h.screenHeight});
    // Checked before the scene opens, since loading it may already draw random numbers.
    ls::checkJournalSeed(journal, g.host().random());
    openFirstScene(g);
    ls::checkJournalStart(journal, g.host(), savedProgress(g));
    ls::JournalPlayer player(journal, g.host(), clock, g.adNetwork());
    // The count is never negative here, so the cast keeps its value.
    player.setLimit(static_cast<uint64_t>(frames));

    if (autoplay) {
        // A blank command line with just the recorded seed and runs, so the options given to the
        // replay do not change what the autoplay does.
        ls::CommandLine play;
        play.seed = h.seed;
        play.runs = h.driver.runs;
        // The autoplay makes its pointer events again; the player holds them to the recorded ones.
        player.comparePointer();
        ls::Host& host = g.host();
        // Events are converted with the same journalEventOf as in a headless recording, so like is
        // compared with like.
        scripted.setObserver([&player, &host](const ls::ScriptedInput::PointerEvent& e) {
            player.pointerDelivered(ls::journalEventOf(e, host.screen()));
        });
        // The autoplay does not know how many frames are wanted; JournalEnded carries control out
        // of it and counts as a normal end. Other exceptions pass on to the caller.
        try {
            runAutoplay(g, scripted, play);
        } catch (const ls::JournalEnded&) {
        }
    } else if (!playRecordedFrames(g, player, window.get(), cl, frames)) {
        return 1;
    }
    // The first number can be smaller than the second, when a frame count was given or the watcher
    // closed the window.
    std::printf("replay: %llu of %zu frames of %s played as recorded%s\n",
                static_cast<unsigned long long>(player.framesPlayed()), journal.frames.size(),
                cl.replayFile.c_str(), journal.cutShort ? " (the journal was cut short)" : "");
    std::printf("replay: gold %d, level %d, record %d ft\n", g.prefs().getInt("Gold"), g.prefs().getInt("Lv"),
                g.prefs().getInt("recordDir"));
    return 0;
}

}  // namespace game
