#pragma once

#include <string>
#include <vector>

#include "platform/app/Journal.h"
#include "platform/app/Settings.h"
#include "platform/app/Window.h"
#include "platform/core/Host.h"
#include "platform/input/ScriptedInput.h"

union SDL_Event;

namespace ls {

class FixedClock;
class Random;
class SimulatedAdNetwork;

// The first number a copy of the generator would give: it depends on the seed alone before
// anything has drawn from it.
uint32_t seedCheck(const Random& random);
// The game's state after a frame as one number: frames, game time, physics steps, the random
// generator's next number, and every node's activity and position. Anything the game decides
// differently shows in it within a few frames.
// With `saved`, the saved progress counts too (the start of a session).
uint32_t stateCheck(Host& host, const Journal::Save* saved = nullptr);

// The pointer, focus and minimise events the window hands the game, and the presses of the keys
// and buttons the game reads for itself (kJournalKeys), as a journal keeps them; false for events
// the game does not read.
bool journalEventOf(const SDL_Event& e, JournalEvent& out);
// ...and back, for a replay. Size and clock events have no SDL form and give nothing.
std::vector<SDL_Event> sdlEventsOf(const JournalFrame& frame, uint32_t windowId);
// A pointer event of the scripted input (the headless autoplay's fingers), as the journal keeps
// a window's: whole pixels from the upper-left corner of a window the size of the screen.
JournalEvent journalEventOf(const ScriptedInput::PointerEvent& e, const Screen& screen);

// Writes a journal of the session while it is played. The session's clock is `clock`, which the
// recorder sets from the system clock at the start of every frame (the game reads the same time
// all through a frame, and the journal has it); the ad network runs on the frames' clock.
class JournalRecorder final : public FrameObserver {
public:
    // `guarded`: files the journal may not replace (see OutputFile).
    JournalRecorder(const std::string& path, Host& host, FixedClock& clock, SimulatedAdNetwork& ads,
                    const std::vector<std::string>& guarded = {});
    ~JournalRecorder() override;
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    // Writes the header and starts observing the host's frames.
    void begin(const JournalHeader& header);
    // An event handed to the game before the next frame.
    void capture(const SDL_Event& e);
    // A pointer event of the scripted input, handed to the game in this frame.
    void capture(const JournalEvent& e) { frame_.events.push_back(e); }
    void resized(WindowSize window, WindowSize drawable);

    void frameBegins(double realDt) override;
    void frameEnded() override;

private:
    JournalWriter writer_;
    Host& host_;
    FixedClock& clock_;
    SimulatedAdNetwork& ads_;
    JournalFrame frame_;
};

// Thrown when a replayed autoplay asks for a frame past the journal's end.
struct JournalEnded {};

// Plays a journal back: sets the clock as recorded, and after each frame compares what the ad
// network delivered and the game's state with the recording, stopping with a JournalError naming
// the line where they part.
class JournalPlayer final : public FrameObserver {
public:
    JournalPlayer(const Journal& journal, Host& host, FixedClock& clock, SimulatedAdNetwork& ads);
    ~JournalPlayer() override;
    JournalPlayer(const JournalPlayer&) = delete;
    JournalPlayer& operator=(const JournalPlayer&) = delete;

    // The frame to play next; null once all are played, or as many as the limit allows.
    const JournalFrame* upcoming() const;
    void setLimit(uint64_t frames) { limit_ = frames; }
    // For a journal of the autoplay, whose pointer events the replay makes again rather than
    // reads: each frame's must then be the recorded ones.
    void comparePointer() { comparePointer_ = true; }
    void pointerDelivered(const JournalEvent& e) { pointer_.push_back(e); }
    uint64_t framesPlayed() const { return next_; }

    void frameBegins(double realDt) override;
    void frameEnded() override;

private:
    [[noreturn]] void fail(int line, const std::string& what) const;

    const Journal& journal_;
    Host& host_;
    FixedClock& clock_;
    SimulatedAdNetwork& ads_;
    size_t next_ = 0;
    uint64_t limit_ = UINT64_MAX;
    std::vector<std::string> delivered_;
    bool comparePointer_ = false;
    std::vector<JournalEvent> pointer_;
};

// Refuses a journal this build cannot replay as recorded: another version of the program,
// other content or settings it reads otherwise. Returns the settings to play with.
Settings checkJournal(const Journal& journal, const std::string& assetDir);
// Refuses a journal whose seed or starting state this game does not reproduce.
void checkJournalSeed(const Journal& journal, const Random& random);
void checkJournalStart(const Journal& journal, Host& host, const Journal::Save& saved);

}  // namespace ls
