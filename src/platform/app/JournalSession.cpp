/*
 * Connects the journal to a running game, for recording and for replay. While recording, input,
 * resizes and advertising events collect in one open frame; when the host ends the frame, a hash
 * of the game's state is added and the line is written. While replaying, the stored events are
 * turned back into SDL events, the clock follows the recorded times, and after each frame the
 * deliveries, pointer events and state are compared with the journal. Recorder and player both
 * hook into the host and the advertising network and unhook when destroyed. The check functions at
 * the end are for use before the first frame is replayed.
 */
#include "platform/app/JournalSession.h"

#include <SDL2/SDL.h>

#include <bit>
#include <cmath>
#include <iterator>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/input/MouseEvents.h"

namespace ls {

namespace {

// These words go into the journal's "ad" lines and are compared as text during a replay, so
// changing one makes existing journals fail.
const char* kindName(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }

// The journal's names of keys and buttons (kJournalKeys), and what SDL calls them.
struct KeyName {
    const char* name;
    // Keys and controller buttons are numbered separately by SDL, so a code means something only
    // together with this flag.
    bool pad;
    int code;  // an SDL_Keycode or an SDL_GameControllerButton
};
constexpr KeyName kKeyNames[] = {
    {"p", false, SDLK_p},
    {"escape", false, SDLK_ESCAPE},
    {"space", false, SDLK_SPACE},
    {"return", false, SDLK_RETURN},
    {"kp-enter", false, SDLK_KP_ENTER},
    {"pad-start", true, SDL_CONTROLLER_BUTTON_START},
    {"pad-south", true, SDL_CONTROLLER_BUTTON_A},
    {"pad-east", true, SDL_CONTROLLER_BUTTON_B},
};
// Compares the lengths alone. The names have to be kept equal by hand: one spelt differently here
// would be recorded and then refused by the reader.
static_assert(std::size(kKeyNames) == std::size(kJournalKeys));

// Visits a node before its children, so both the shape of the tree and the order of siblings
// affect the hash. The coordinates go in as bits, without rounding: the smallest drift shows, and
// 0.0 differs from -0.0. Of the node itself only the active flag and the local position count.
void addNode(Check& check, const Node& node) {
    const Vec3& p = node.localPosition();
    check.add(node.activeSelf());
    check.add(std::bit_cast<uint32_t>(p.x));
    check.add(std::bit_cast<uint32_t>(p.y));
    check.add(std::bit_cast<uint32_t>(p.z));
    for (const auto& child : node.children()) addNode(check, *child);
}

}  // namespace

uint32_t seedCheck(const Random& random) {
    // Draws from a copy. Drawing from the game's own generator would shift its later numbers, and
    // the check would change what it is meant to observe.
    Random copy = random;
    return static_cast<uint32_t>(copy.range(0, 1 << 30));
}

// The order and the width of the values added are part of the result, so reordering them or
// changing a returned type makes existing journals fail. `saved` is given for the check at the
// start; the check after each frame leaves it out.
uint32_t stateCheck(Host& host, const Journal::Save* saved) {
    Check check;
    if (saved) {
        for (const auto& [key, value] : *saved) {
            // The closing NUL separates key and value. Without it, key "ab" with text "c" and key
            // "a" with text "bc" would hash alike.
            check.add(key.data(), key.size() + 1);
            if (const int32_t* i = std::get_if<int32_t>(&value)) {
                check.add(*i);
            } else {
                const std::string& text = std::get<std::string>(value);
                check.add(text.data(), text.size() + 1);
            }
        }
    }
    // Frame count, time and steps are included so that a difference in timing shows even while the
    // scene still looks the same.
    check.add(host.time().frameCount());
    check.add(std::bit_cast<uint64_t>(host.time().time()));
    check.add(host.totalSteps());
    // The next draw stands in for the generator's state, so runs that have used up different
    // amounts of random numbers can be told apart before anything moves.
    check.add(seedCheck(host.random()));
    for (const auto& root : host.scene().roots()) addNode(check, *root);
    return check.value();
}

// Returns false for an event the journal does not keep. `out` may then already carry a kind, so it
// must not be used.
bool journalEventOf(const SDL_Event& e, JournalEvent& out) {
    using K = JournalEvent::Kind;
    out = JournalEvent{};
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::Down : K::Up;
            out.x = e.button.x;
            out.y = e.button.y;
            return true;
        case SDL_MOUSEMOTION:
            out.kind = K::Move;
            out.x = e.motion.x;
            out.y = e.motion.y;
            out.dx = e.motion.xrel;
            return true;
        case SDL_WINDOWEVENT:
            // Only focus changes and minimising are taken from window events. A change of size
            // reaches the recorder through resized() instead.
            out.kind = K::Focus;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.x = 1;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.x = 0;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.x = 2;
                    return true;
                default:
                    return false;
            }
        case SDL_KEYDOWN:
        case SDL_CONTROLLERBUTTONDOWN: {
            const bool pad = e.type == SDL_CONTROLLERBUTTONDOWN;
            // A key held down sends repeats; only the first press is kept.
            if (!pad && e.key.repeat) return false;
            // The event is a union, so the code must be read from the member that fits its type.
            const int code = pad ? e.cbutton.button : e.key.keysym.sym;
            for (const KeyName& k : kKeyNames)
                if (k.pad == pad && k.code == code) {
                    out.kind = K::Key;
                    out.text = k.name;
                    return true;
                }
            return false;
        }
        default:
            return false;
    }
}

// Scripted positions have y counted upwards from the bottom edge, the journal counts down from the
// top. With a screen height of 1920, a y of 100.4 rounds to 100 and becomes 1820. `dx` is filled
// for moves only: presses must leave it 0 to equal those read from a journal, as equality compares
// all fields.
JournalEvent journalEventOf(const ScriptedInput::PointerEvent& e, const Screen& screen) {
    using K = JournalEvent::Kind;
    JournalEvent out;
    out.kind = e.kind == ScriptedInput::PointerEvent::Down ? K::Down
               : e.kind == ScriptedInput::PointerEvent::Up ? K::Up
                                                           : K::Move;
    out.x = static_cast<int>(std::lround(e.pos.x));
    out.y = screen.height - static_cast<int>(std::lround(e.pos.y));
    if (out.kind == K::Move) out.dx = static_cast<int>(std::lround(e.dx));
    return out;
}

// Rebuilds the input of one frame in its recorded order, addressed to the window of this run. The
// list can be shorter than the frame's events, because some kinds have no SDL event here.
std::vector<SDL_Event> sdlEventsOf(const JournalFrame& frame, uint32_t windowId) {
    using K = JournalEvent::Kind;
    std::vector<SDL_Event> out;
    for (const JournalEvent& j : frame.events) {
        SDL_Event e{};
        switch (j.kind) {
            case K::Down:
            case K::Up:
                e = leftButtonEvent(j.kind == K::Down, j.x, j.y, windowId);
                break;
            case K::Move:
                // A journal keeps where the pointer went, not which buttons it held.
                e = mouseMotionEvent(j.x, j.y, j.dx, 0, windowId, false);
                break;
            case K::Focus:
                e.type = SDL_WINDOWEVENT;
                e.window.windowID = windowId;
                e.window.event = j.x == 1   ? SDL_WINDOWEVENT_FOCUS_GAINED
                                 : j.x == 2 ? SDL_WINDOWEVENT_MINIMIZED
                                            : SDL_WINDOWEVENT_FOCUS_LOST;
                break;
            case K::Key: {
                const KeyName* k = nullptr;
                for (const KeyName& n : kKeyNames)
                    if (j.text == n.name) k = &n;
                // Inside the switch, `continue` moves on to the next journal event, so nothing is
                // pushed for a name that is not in the table.
                if (!k) continue;
                if (k->pad) {
                    e.type = SDL_CONTROLLERBUTTONDOWN;
                    e.cbutton.button = static_cast<Uint8>(k->code);
                    e.cbutton.state = SDL_PRESSED;
                } else {
                    e.type = SDL_KEYDOWN;
                    e.key.windowID = windowId;
                    e.key.state = SDL_PRESSED;
                    e.key.keysym.sym = k->code;
                }
                break;
            }
            default:
                // Clock, resize and ad events are not input from SDL. The player sets the clock in
                // frameBegins and compares the ads in frameEnded.
                continue;
        }
        out.push_back(e);
    }
    return out;
}

JournalRecorder::JournalRecorder(const std::string& path, Host& host, FixedClock& clock,
                                 SimulatedAdNetwork& ads, const std::vector<std::string>& guarded)
    : writer_(path, guarded), host_(host), clock_(clock), ads_(ads) {}

// The listener holds `this` and the host holds the observer, so both must be cleared before the
// object goes. The host and the network must therefore live longer than the recorder.
JournalRecorder::~JournalRecorder() {
    host_.setFrameObserver(nullptr);
    ads_.setDeliveryListener(nullptr);
}

// The header is written before the hooks are set: if writing throws, nothing has been attached,
// and no frame can be written ahead of the header.
void JournalRecorder::begin(const JournalHeader& header) {
    writer_.writeHeader(header);
    ads_.setDeliveryListener([this](AdKind kind, std::string_view event) {
        JournalEvent e;
        e.kind = JournalEvent::Kind::Ad;
        e.text = std::string(kindName(kind)) + " " + std::string(event);
        // Goes into the frame that is open at that moment, in sequence with the input already
        // captured.
        frame_.events.push_back(std::move(e));
    });
    host_.setFrameObserver(this);
}

// Events gather in frame_ until the next frameEnded, which writes them as part of that frame.
void JournalRecorder::capture(const SDL_Event& e) {
    JournalEvent j;
    if (journalEventOf(e, j)) frame_.events.push_back(j);
}

void JournalRecorder::resized(WindowSize window, WindowSize drawable) {
    JournalEvent e;
    e.kind = JournalEvent::Kind::Resize;
    e.x = window.width;
    e.y = window.height;
    e.dx = drawable.width;
    e.dy = drawable.height;
    frame_.events.push_back(e);
}

void JournalRecorder::frameBegins(double realDt) {
    frame_.length = realDt;
    // The game sees one time of day per frame, the one the journal keeps.
    const LocalDateTime now = SystemClock().now();
    // An event is added only when the time differs from the one the game last saw. In a replay, a
    // frame without a clock event keeps the time set before it.
    if (!(now == clock_.now())) {
        clock_.set(now);
        JournalEvent e;
        e.kind = JournalEvent::Kind::Clock;
        e.clock = now;
        frame_.events.push_back(e);
    }
}

// The index goes up first, so the first frame is number 1, as the reader demands. The check is
// taken once the frame has run, and only the events are cleared afterwards: the index must carry
// on, and whatever arrives from now on belongs to the next frame.
void JournalRecorder::frameEnded() {
    ++frame_.index;
    frame_.check = stateCheck(host_);
    writer_.writeFrame(frame_);
    frame_.events.clear();
}

JournalPlayer::JournalPlayer(const Journal& journal, Host& host, FixedClock& clock, SimulatedAdNetwork& ads)
    : journal_(journal), host_(host), clock_(clock), ads_(ads) {
    // Set at construction, so that the game already reads the recorded time while it starts up,
    // before any frame begins.
    clock_.set(journal_.header.clock);
    ads_.setDeliveryListener([this](AdKind kind, std::string_view event) {
        // Built in the same form as the recorder's text, since frameEnded compares the two lists
        // word for word.
        delivered_.push_back(std::string(kindName(kind)) + " " + std::string(event));
    });
    host_.setFrameObserver(this);
}

JournalPlayer::~JournalPlayer() {
    host_.setFrameObserver(nullptr);
    ads_.setDeliveryListener(nullptr);
}

// next_ counts from 0, so it points at the frame numbered next_ + 1. Null means that the frames
// have run out or that the limit was reached first; frameBegins ends the replay in either case.
const JournalFrame* JournalPlayer::upcoming() const {
    return next_ < journal_.frames.size() && next_ < limit_ ? &journal_.frames[next_] : nullptr;
}

void JournalPlayer::fail(int line, const std::string& what) const {
    throw JournalError(journal_.path + ":" + std::to_string(line) + ": " + what);
}

void JournalPlayer::frameBegins(double realDt) {
    const JournalFrame* f = upcoming();
    if (!f) throw JournalEnded{};
    // An exact comparison is right here because the length is written with enough digits to read
    // back as the same double. Whoever drives the host must pass the journal's length on
    // unchanged.
    if (realDt != f->length)
        fail(f->line, "frame " + std::to_string(f->index) + " lasted " + std::to_string(f->length) +
                          " s in the recording and " + std::to_string(realDt) + " s in this replay");
    // Done before the frame plays, wherever the clock event stands among the others: the game sees
    // one time for the whole frame.
    for (const JournalEvent& e : f->events)
        if (e.kind == JournalEvent::Kind::Clock) clock_.set(e.clock);
    // Both lists hold what happened in one frame; anything left from the frame before would count
    // as a difference.
    delivered_.clear();
    pointer_.clear();
}

// The comparisons run from the particular to the general: deliveries, pointer, then the whole
// state. A departure is so reported by its nearest cause, before the state check, which can only
// say that something differs.
void JournalPlayer::frameEnded() {
    // The index is valid because frameBegins has thrown if there was no frame left.
    const JournalFrame& f = journal_.frames[next_];
    std::vector<std::string> recorded;
    for (const JournalEvent& e : f.events)
        if (e.kind == JournalEvent::Kind::Ad) recorded.push_back(e.text);
    // Order and number count as well as the texts.
    if (recorded != delivered_) {
        auto list = [](const std::vector<std::string>& v) {
            std::string s;
            for (const std::string& x : v) s += (s.empty() ? "\"" : ", \"") + x + "\"";
            return s.empty() ? std::string("nothing") : s;
        };
        fail(f.line, "the advertising network delivered " + list(delivered_) + " in frame " +
                         std::to_string(f.index) + ", the recording has " + list(recorded) +
                         ": the replay has gone another way");
    }
    // When switched on, the pointer events produced during the replay must equal those in the
    // journal. Focus, key, clock and ad events are left out of this comparison.
    if (comparePointer_) {
        using K = JournalEvent::Kind;
        std::vector<JournalEvent> kept;
        for (const JournalEvent& e : f.events)
            if (e.kind == K::Down || e.kind == K::Up || e.kind == K::Move) kept.push_back(e);
        if (kept != pointer_) {
            auto list = [](const std::vector<JournalEvent>& v) {
                std::string s;
                for (const JournalEvent& e : v) s += (s.empty() ? "\"" : ", \"") + formatEvent(e) + "\"";
                return s.empty() ? std::string("nothing") : s;
            };
            fail(f.line, "the autoplay's pointer did " + list(pointer_) + " in frame " +
                             std::to_string(f.index) + ", the journal has " + list(kept) +
                             ": the journal was edited or made by another build");
        }
    }
    if (stateCheck(host_) != f.check)
        fail(f.line, "after frame " + std::to_string(f.index) +
                         " the game is not where the recording was: this build or its content plays the "
                         "journal another way");
    // Reached only when the frame matched, so until then next_ still names the frame that
    // frameBegins looked at.
    ++next_;
}

// Compares build, content and settings in that order and throws at the first difference. The
// settings returned are the recorded ones, for the replay to run with.
Settings checkJournal(const Journal& journal, const std::string& assetDir) {
    const JournalHeader& h = journal.header;
    auto fail = [&](int line, const std::string& what) {
        throw JournalError(journal.path + ":" + std::to_string(line) + ": " + what);
    };
    if (h.build != LONGSHOT_VERSION)
        fail(journal.lines.build, "recorded by longshot " + h.build + "; this is longshot " LONGSHOT_VERSION);
    // Reads every file in the assets folder, so it comes after the cheap comparison of the build.
    const std::string digest = contentDigest(assetDir);
    if (h.content != digest)
        fail(journal.lines.content, "recorded with other game content (" + h.content + "; the content in " +
                                        assetDir + " is " + digest + ")");
    Settings settings;
    // Settings errors are turned into JournalError, so that the caller has one type to handle. The
    // path and line given to the parser stand in for the name of a settings file.
    try {
        settings = parseSettings(h.settings, journal.path + ":" + std::to_string(journal.lines.settings));
    } catch (const SettingsError& e) {
        throw JournalError(e.what());
    }
    // The settings are written out again and compared as text. A key the parser ignores or a space
    // added by hand shows up as a difference, although the parsing itself succeeded.
    if (settingsToJson(settings) != h.settings)
        fail(journal.lines.settings,
             "these settings do not read back as they were recorded (keys this build "
             "does not know, or values written by hand)");
    return settings;
}

// `random` must be freshly seeded: a single draw before this call would change the check. The call
// itself uses up none, as seedCheck works on a copy.
void checkJournalSeed(const Journal& journal, const Random& random) {
    if (seedCheck(random) != journal.header.seedCheck)
        throw JournalError(journal.path + ":" + std::to_string(journal.lines.seed) + ": seed " +
                           std::to_string(journal.header.seed) +
                           " is not the seed this journal was recorded with (its check on line " +
                           std::to_string(journal.lines.start) + " does not match)");
}

// To be called after the first scene is loaded and before the first frame, the moment at which the
// recorded value was taken. One hash covers both the saved progress and the scene, so a mismatch
// cannot tell which of them differs, and the message points at the lines of both.
void checkJournalStart(const Journal& journal, Host& host, const Journal::Save& saved) {
    if (stateCheck(host, &saved) != journal.header.startCheck)
        throw JournalError(journal.path + ":" + std::to_string(journal.lines.start) +
                           ": the game does not start as it did in the recording: its settings (line " +
                           std::to_string(journal.lines.settings) + ") or saved progress (from line " +
                           std::to_string(journal.lines.save) + ") are not those it was recorded with");
}

}  // namespace ls
