#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "game/Game.h"
#include "platform/app/JournalSession.h"
#include "platform/app/Settings.h"
#include "platform/app/Window.h"
#include "platform/core/Clock.h"

namespace ls {
struct CommandLine;
}

namespace game {

// The headless frame length: a 60 Hz display.
constexpr double kHeadlessFrame = 1.0 / 60.0;
// A frame longer than this (a stall, a dragged window) counts as this long, so the game never
// jumps ahead by more than a few physics steps.
constexpr double kMaxFrameTime = 0.1;
// The pace the limiter keeps when the swap does not wait for the display.
constexpr double kTargetFrameTime = 1.0 / 60.0;

// What every way of running the game takes from the command line alike.
GameOptions optionsFrom(const ls::CommandLine& cl);

// What a game being recorded needs before it is built: the settings in force, read once, and
// the clock the game will read, which the journal keeps frame by frame.
struct Recording {
    ls::Settings settings;
    ls::FixedClock clock;

    // `read`: the settings already read for this run; null reads them now.
    void prepare(const ls::CommandLine& cl, GameOptions& opts, const ls::Settings* read = nullptr);
};

// The progress saved on disk, as a journal keeps it; empty when progress is not on disk.
ls::Journal::Save savedProgress(Game& g);

// The session's progress can no longer be saved (a write failed, or the file stayed locked by
// another program): the session ends, so that nothing is played as if it were saved.
class SaveFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty while every read and write of the save has succeeded; otherwise what failed.
std::string saveFailure(Game& g);
// Throws SaveFailed, saying what failed, once the save has failed. Run after every frame.
void checkSaved(Game& g);

// The game opens on its loading screen, which brings up the main scene "0". An asset folder
// without one (a test scene, say) opens straight on its "0".
void openFirstScene(Game& g);

// Loads the first scene; when recording, the journal's header is written around the load (the
// seed's check before it, the state's after it) and the recorder starts with the first frame.
std::unique_ptr<ls::JournalRecorder> loadFirstScene(Game& g, const ls::CommandLine& cl, Recording* recording,
                                                    ls::JournalDriver driver, ls::WindowSize window,
                                                    ls::WindowSize drawable);

}  // namespace game
