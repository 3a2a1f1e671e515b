#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/app/OutputFile.h"
#include "platform/core/Clock.h"

namespace ls {

// A journal that this build cannot replay: the message starts with "FILE:LINE:".
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The layout of the journal text; a journal of another version is refused.
constexpr int kJournalVersion = 1;

// Limits on what a journal may hold, far beyond anything recorded: a journal is about 40 bytes a
// frame, 9 MB for an hour at 60 frames a second; a window frame counts at most 0.1 s.
constexpr size_t kMaxJournalBytes = size_t{256} << 20;
constexpr double kMaxFrameLength = 1.0;
// Window and screen sides in points or pixels, and pointer positions in points.
constexpr int kMaxJournalSide = 16384;
constexpr int kMaxJournalPosition = 1 << 20;

// Something that reached the game in one frame. Pointer positions are window coordinates (points
// from the top-left corner, as the window reports them), so a replay takes the same road from the
// window to the game's pixels as the recording did.
struct JournalEvent {
    enum class Kind {
        Down,    // the left button or a finger goes down at (x, y)
        Up,      // ...comes up at (x, y)
        Move,    // the pointer moves to (x, y), dx points to the right
        Focus,   // the window gains (x = 1) or loses (x = 0) the keyboard focus, or is minimised (x = 2)
        Key,     // a key or controller button the game reads for itself went down: `text` names it
        Resize,  // the window is now (x, y) points, its drawable (dx, dy) pixels
        Clock,   // the local date and time the game reads from this frame on
        Ad,      // the advertising network delivered `text` ("rewarded closed", ...)
    };
    Kind kind = Kind::Down;
    int x = 0, y = 0, dx = 0, dy = 0;
    LocalDateTime clock;
    std::string text;
    bool operator==(const JournalEvent&) const = default;
};

// One frame: its real length, what reached the game, and a check of the game's state after it.
struct JournalFrame {
    uint64_t index = 0;  // 1 for the first frame
    double length = 0;   // real seconds
    uint32_t check = 0;
    std::vector<JournalEvent> events;
    int line = 0;  // where it stands in the file (reading only)
};

// Who gave the game its input: the person at the window (or nobody, headless with --frames), or
// the headless autoplay of that many runs, whose choices follow from the seed.
struct JournalDriver {
    std::string name = "player";  // "player" or "autoplay"
    int runs = 0;
    bool operator==(const JournalDriver&) const = default;
};

struct JournalHeader {
    std::string build;    // the program's version
    std::string content;  // contentDigest of the assets
    uint64_t seed = 1;
    std::string settings;  // settingsToJson of the settings in force
    // The game's portrait screen, and the window it was shown in: its points (as pointer events
    // count them) and its drawable's pixels, around which the screen may have bars.
    int screenWidth = 0, screenHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    int drawableWidth = 0, drawableHeight = 0;
    // The simulated viewer closes full-screen advertisements (headless and screenshot runs);
    // otherwise the person pressed their close button, which is in the pointer events.
    bool simulatedViewer = true;
    JournalDriver driver;
    LocalDateTime clock;
    // The saved progress the session started from.
    using Save = std::map<std::string, std::variant<int32_t, std::string>>;
    Save save;
    // Checks of the game as it stood before its first frame: the seed's first draw, and the state
    // after the first scene loaded.
    uint32_t seedCheck = 0;
    uint32_t startCheck = 0;
};

// The lines of a journal, for the reader's messages: the seed's line, the start checks' line.
struct JournalLines {
    int build = 0, content = 0, seed = 0, settings = 0, save = 0, start = 0;
};

struct Journal {
    using Save = JournalHeader::Save;
    std::string path;
    JournalHeader header;
    JournalLines lines;
    std::vector<JournalFrame> frames;
    // The last line had no end: the program was stopped while writing it. It is left out.
    bool cutShort = false;
};

// Reads a journal. A file that is not a regular one or is larger than kMaxJournalBytes is refused,
// and so is every number outside its range. A malformed line is a JournalError naming its line; a last line
// without its end of line is dropped (see Journal::cutShort). Whether the header matches this build is the
// caller's to check.
Journal readJournal(const std::string& path);
Journal parseJournal(const std::string& text, const std::string& path);

// Writes a journal as it is made: every line reaches the file when it is complete, so a session
// that is killed leaves a journal that replays to its last whole frame.
class JournalWriter {
public:
    // Throws OutputError when the file cannot be written or is one of `guarded` (see
    // OutputFile). The journal takes its place once its header is written.
    explicit JournalWriter(const std::string& path, const std::vector<std::string>& guarded = {});
    void writeHeader(const JournalHeader& header);
    void writeFrame(const JournalFrame& frame);

private:
    void line(const std::string& text);
    OutputFile file_;
};

// The keys and controller buttons a journal names: those the game reads for itself (pausing, going
// back, confirming), not those that only move its finger, which it keeps as pointer events.
inline constexpr const char* kJournalKeys[] = {"p",        "escape",    "space",     "return",
                                               "kp-enter", "pad-start", "pad-south", "pad-east"};
bool journalKeyKnown(std::string_view name);

std::string formatFrame(const JournalFrame& frame);
std::string formatEvent(const JournalEvent& event);

// A digest of every file under the assets folder, names included: a journal replays only with
// the content it was recorded with. 16 hexadecimal digits.
std::string contentDigest(const std::string& assetDir);

// FNV-1a, 32 bits, for the journal's checks.
class Check {
public:
    void add(const void* data, size_t size);
    template <class T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
    uint32_t value() const { return hash_; }

private:
    uint32_t hash_ = 2166136261u;
};

}  // namespace ls
