/*
 * Turns the program's arguments into a CommandLine, or into one line saying why they are refused.
 * parseCommandLine reads the arguments from left to right and checks each value by itself; once
 * all are read, refusedCombination works out the mode they add up to and refuses options that mode
 * would ignore. Unset fields keep values no accepted argument can produce (-1, 0 or an empty
 * string), and the combination checks rely on this to tell what was given. A new option therefore
 * needs a branch in the parser, a row in the table of modes and a line in the usage text.
 */
#include "platform/app/CommandLine.h"

#include <SDL2/SDL_keyboard.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace ls {

namespace {

// Window sides in pixels. The layout multiplies a side by its reference width, which must stay
// far inside an int.
constexpr int kMinSide = 64;
// Bounds scripted pixels too, so raising it widens what --tap and --drag accept. The error
// messages of --width and --height spell out 64 and 16384 by hand and have to follow.
constexpr int kMaxSide = 16384;

// A scripted pointer's pixel is turned into the window's whole points: it must be finite and
// within reach of the largest window, or the conversion would leave the int range.
bool scriptedPixel(float v) { return std::isfinite(v) && std::fabs(v) <= static_cast<float>(kMaxSide); }
// Frames of a script are counted in 64 bits and added to; a billion is over six months at 60 Hz.
bool scriptedFrame(int64_t frame) { return frame >= 0 && frame <= 1'000'000'000; }

// The key names a script may press: SDL knows them by name without being started.
bool knownKey(const std::string& name) {
    return !name.empty() && SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

// Accepts s only when the number uses up the whole string: "12x" stops at the x and fails. Empty
// text, leading spaces, a plus sign and values too large for T fail as well, and so does a minus
// sign when T is unsigned. For a float, "inf" and "nan" do parse, which is why pixels go through
// scriptedPixel afterwards.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// The ways the program runs. Each option works in some of them; given in another it would be
// ignored without a word, so it is refused instead.
enum Mode : unsigned {
    // One bit each, so that a Modes set can hold several and be tested with `&`. A run itself is
    // in exactly one mode.
    kWindow = 1,           // a new game in the window
    kWindowReplay = 2,     // --replay in the window
    kHeadlessFrames = 4,   // --headless --frames N
    kAutoplay = 8,         // --headless: the game plays whole runs by itself
    kHeadlessReplay = 16,  // --headless --replay
    kTool = 32,            // --tool
};

// The order of the tests decides. A tool wins over everything, and a replay wins over --frames:
// `--headless --replay J --frames 10` is kHeadlessReplay, not kHeadlessFrames. Since -1 means no
// --frames, `--headless --frames 0` is still kHeadlessFrames and not the autoplay.
Mode modeOf(const CommandLine& cl) {
    if (!cl.tool.empty()) return kTool;
    if (!cl.replayFile.empty()) return cl.headless ? kHeadlessReplay : kWindowReplay;
    if (!cl.headless) return kWindow;
    return cl.frames >= 0 ? kHeadlessFrames : kAutoplay;
}

const char* modeName(Mode m) {
    switch (m) {
        case kWindow:
            return "the window";
        case kWindowReplay:
            return "--replay in the window";
        case kHeadlessFrames:
            return "--headless --frames";
        case kAutoplay:
            return "the headless autoplay";
        case kHeadlessReplay:
            return "--headless --replay";
        case kTool:
            return "--tool";
    }
    // Each enumerator returns above. The switch has no default, so a compiler can warn when a new
    // mode is left without a name.
    return "";
}

// The sets of modes options work in, each said the way the refusal names it.
struct Modes {
    // Mode bits joined with `|`. The name beside them is read after "needs" in the refusal, so it
    // has to fit that sentence.
    unsigned set;
    const char* name;
};
constexpr Modes kNewGame{kWindow | kHeadlessFrames | kAutoplay,
                         "a new game (the window or --headless, not --replay)"};
constexpr Modes kAnyGame{kWindow | kWindowReplay | kHeadlessFrames | kAutoplay | kHeadlessReplay,
                         "the game or a replay, not --tool"};
// kAutoplay is left out without loss: once --frames is given, modeOf no longer returns it. In
// effect --frames is refused only with --tool.
constexpr Modes kFramed{kWindow | kWindowReplay | kHeadlessFrames | kHeadlessReplay,
                        "the window, --headless or a replay, not --tool"};
constexpr Modes kNewHeadless{kHeadlessFrames | kAutoplay, "a new headless game (--headless, not --replay)"};
// Also keeps --runs and --frames apart. `--headless --runs 3 --frames 10` is in mode
// kHeadlessFrames, which is not in this set, so --runs is refused.
constexpr Modes kAutoplayOnly{kAutoplay, "the headless autoplay (--headless without --frames or --replay)"};
constexpr Modes kAnyWindow{kWindow | kWindowReplay, "a window (leave out --headless)"};
constexpr Modes kNewWindowGame{kWindow, "a new game in the window (no --headless, no --replay)"};

// Returns the first objection found, or an empty string when the options fit together. Each row
// derives "given" from a field having left its default; --seed needs a flag of its own because 1
// is both its default and a value one may ask for. An option without a row, such as --assets,
// passes in every mode. For --screenshot, a replay in the window may leave out --frames, but a new
// game may not.
std::string refusedCombination(const CommandLine& cl) {
    const Mode mode = modeOf(cl);
    const struct {
        bool given;
        const char* option;
        Modes modes;
    } options[] = {
        {cl.headless, "--headless", kAnyGame},
        {cl.seedGiven, "--seed", kNewGame},
        {cl.frames >= 0, "--frames", kFramed},
        {cl.runs > 0, "--runs", kAutoplayOnly},
        {!cl.reportFile.empty(), "--report", kAutoplayOnly},
        {!cl.physicsTraceFile.empty(), "--physics-trace", kNewHeadless},
        {cl.startup, "--startup", kAutoplayOnly},
        {!cl.saveDir.empty(), "--save-dir", kAnyGame},
        {!cl.settingsFile.empty(), "--settings", kNewGame},
        {!cl.screenshotFile.empty(), "--screenshot", kAnyWindow},
        {!cl.textMapFile.empty(), "--text-map", kNewWindowGame},
        {!cl.shots.empty(), "--shot", kAnyWindow},
        {!cl.keys.empty(), "--key", kNewWindowGame},
        {cl.width != 0, "--width", kNewGame},
        {cl.height != 0, "--height", kNewGame},
        {!cl.taps.empty(), "--tap", kNewWindowGame},
        {!cl.drags.empty(), "--drag", kNewWindowGame},
        {!cl.recordFile.empty(), "--record", kNewGame},
        {cl.fullDetail, "--full-detail", kAnyWindow},
        {cl.gles, "--gles", kAnyWindow},
        {cl.noGles, "--no-gles", kAnyWindow},
    };
    // The table's order settles which option is named when several do not fit: only the first one
    // is reported.
    for (const auto& o : options)
        if (o.given && !(o.modes.set & mode))
            return std::string(o.option) + " needs " + o.modes.name + "; it cannot go with " + modeName(mode);
    // The picture is of the last frame played: a new game has to be told which that is.
    if (!cl.screenshotFile.empty() && (mode == kWindow ? cl.frames < 1 : cl.frames == 0))
        return "--screenshot needs --frames N (1 or more) in the window";
    // The table has already confined --text-map to a new game in the window, so a screenshot that
    // gets this far has its frame number as well.
    if (!cl.textMapFile.empty() && cl.screenshotFile.empty()) return "--text-map needs --screenshot";
    // The start-up ends at the menu's first frame, long before a run would.
    if (cl.startup && cl.runs > 0) return "--startup cannot go with --runs";
    if (cl.gles && cl.noGles) return "--gles and --no-gles ask for opposite things; give one";
    // --screenshot draws every frame, --shot only its own: one run cannot do both.
    if (!cl.shots.empty() && !cl.screenshotFile.empty()) return "--shot cannot go with --screenshot";
    return {};
}

}  // namespace

// Defaults and limits are plain text here and do not follow the code. The seed's default of 1
// repeats CommandLine::seed, while width and height stay 0 in the struct when they are not given.
std::string usageText() {
    return "Usage: longshot [options]\n"
           "\n"
           "Kick a ball down an endless field, in a window. Without a display, run it with\n"
           "--headless: the game then plays itself (three runs unless --runs or --frames says\n"
           "otherwise) and prints one line per run.\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n"
           "  --headless          run without a window, audio or GPU; the game plays itself\n"
           "  --seed S            seed of the game's random numbers (default 1)\n"
           "  --frames N          run N frames, then exit\n"
           "  --runs N            headless: play N complete runs, then exit\n"
           "  --report FILE       headless: also write one JSON line per run to FILE\n"
           "  --physics-trace FILE headless: write what the physics world does at each step to FILE\n"
           "  --startup           headless: play up to the main scene's first frame, say when it\n"
           "                      ended (monotonic clock) and the processor time spent, then exit\n"
           "  --save-dir DIR      keep saved progress in DIR (default $XDG_DATA_HOME/longshot)\n"
           "  --settings FILE     read settings from FILE (default $XDG_CONFIG_HOME/longshot/settings.json)\n"
           "  --screenshot FILE   with --frames N: write the last frame as PNG to FILE, then exit\n"
           "  --text-map FILE     with --screenshot: list that frame's texts, where and how drawn\n"
           "  --shot F:FILE       in the window: write frame F as PNG to FILE (a new game: and its texts\n"
           "                      to FILE.texts); only such frames are drawn; a new game ends after the "
           "last\n"
           "  --width W           window width in pixels (default 720)\n"
           "  --height H          window height in pixels (default 1280)\n"
           "  --assets DIR        load scenes and resources from DIR\n"
           "  --tap F:X,Y         in the window: tap pixel (X, Y) from the lower-left corner at frame F\n"
           "  --drag F:X,Y:X,Y... in the window: press at the first pixel at frame F, move through the\n"
           "                      others one frame each, lift at the last\n"
           "  --key F:NAME        in the window: press the key NAME (P, Escape, Left...) at frame F\n"
           "  --record FILE       write a journal of the session (window or headless) to FILE\n"
           "  --replay FILE       play a journal back from a fresh save folder (with --headless, without\n"
           "                      a window; --frames N stops after N of its frames)\n"
           "  --full-detail       in the window: draw every mesh at full detail, culling none\n"
           "  --gles              in the window: draw through OpenGL ES 3.0, as on a phone (the\n"
           "                      settings file's \"gles\": true does the same)\n"
           "  --no-gles           in the window: draw through desktop OpenGL, whatever the settings say\n"
           "  --tool NAME ARGS    run an authoring tool instead of the game:\n"
           "                        change-tree PREFAB.json NODE TREE_TEMPLATE\n"
           "\n"
           "An option given where it would be ignored (--report in the window, --seed with --replay)\n"
           "is refused with exit status 2 and a line naming the mode it needs.\n";
}

// Expects the arguments without the program's name, which would be refused as an unknown option.
// Parsing stops at the first fault. Of a repeated option the last value counts, except that
// --shot, --tap, --drag and --key add up. --help and --version only set flags: a fault elsewhere
// on the line is still an error.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // Leaves options empty, so a result holds either options or an error, never both.
    auto bad = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: in `--report --headless` the file is
        // named "--headless". Advancing i keeps the loop from reading the value again as an
        // option. With nothing left it returns false and does not touch `out`.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, cl.seed)) return bad("--seed needs a whole number");
            cl.seedGiven = true;
        } else if (a == "--frames") {
            // Negative counts are refused because -1 in the struct means the option was not given;
            // 0 is a real count.
            if (!value(v) || !parseNumber(v, cl.frames) || cl.frames < 0)
                return bad("--frames needs a whole number of 0 or more");
        } else if (a == "--runs") {
            if (!value(v) || !parseNumber(v, cl.runs) || cl.runs < 1)
                return bad("--runs needs a whole number of 1 or more");
        } else if (a == "--width") {
            // The lower limit also keeps 0 out, which refusedCombination takes to mean that no
            // width was given.
            if (!value(v) || !parseNumber(v, cl.width) || cl.width < kMinSide || cl.width > kMaxSide)
                return bad("--width needs a number of pixels from 64 to 16384");
        } else if (a == "--height") {
            if (!value(v) || !parseNumber(v, cl.height) || cl.height < kMinSide || cl.height > kMaxSide)
                return bad("--height needs a number of pixels from 64 to 16384");
        } else if (a == "--save-dir") {
            // An empty argument is refused here and for the other files and folders: an empty
            // field means "not given", so the option would be dropped without a word.
            if (!value(cl.saveDir) || cl.saveDir.empty()) return bad("--save-dir needs a directory");
        } else if (a == "--settings") {
            if (!value(cl.settingsFile) || cl.settingsFile.empty()) return bad("--settings needs a file");
        } else if (a == "--report") {
            if (!value(cl.reportFile) || cl.reportFile.empty()) return bad("--report needs a file");
        } else if (a == "--startup") {
            cl.startup = true;
        } else if (a == "--physics-trace") {
            if (!value(cl.physicsTraceFile) || cl.physicsTraceFile.empty())
                return bad("--physics-trace needs a file");
        } else if (a == "--text-map") {
            if (!value(cl.textMapFile) || cl.textMapFile.empty()) return bad("--text-map needs a file");
        } else if (a == "--screenshot") {
            if (!value(cl.screenshotFile) || cl.screenshotFile.empty())
                return bad("--screenshot needs a file");
        } else if (a == "--shot") {
            // FRAME:FILE
            CommandLine::Shot shot;
            // npos stands for a missing value as well as a missing colon, so one test below covers
            // both. The split is at the first colon, so the file's name may hold more:
            // "30:a:b.png" is frame 30 and file "a:b.png".
            const size_t colon = value(v) ? v.find(':') : std::string::npos;
            if (colon == std::string::npos || !parseNumber(v.substr(0, colon), shot.frame) ||
                !scriptedFrame(shot.frame) || colon + 1 == v.size())
                return bad("--shot needs FRAME:FILE (a frame number and a picture file)");
            shot.file = v.substr(colon + 1);
            cl.shots.push_back(std::move(shot));
        } else if (a == "--record") {
            if (!value(cl.recordFile) || cl.recordFile.empty()) return bad("--record needs a file");
        } else if (a == "--replay") {
            if (!value(cl.replayFile) || cl.replayFile.empty()) return bad("--replay needs a journal file");
        } else if (a == "--full-detail") {
            cl.fullDetail = true;
        } else if (a == "--gles") {
            cl.gles = true;
        } else if (a == "--no-gles") {
            cl.noGles = true;
        } else if (a == "--assets") {
            if (!value(cl.assetDir) || cl.assetDir.empty()) return bad("--assets needs a directory");
        } else if (a == "--tap") {
            // FRAME:X,Y
            CommandLine::Tap tap;
            const size_t colon = value(v) ? v.find(':') : std::string::npos;
            // A missing colon is handed on as a missing comma, which leaves one case to test
            // before the substr calls. In "12:300,40" the colon is at 2 and the comma at 6, so x
            // is the 3 characters from 3 and y is the rest from 7.
            const size_t comma = colon == std::string::npos ? colon : v.find(',', colon);
            if (comma == std::string::npos || !parseNumber(v.substr(0, colon), tap.frame) ||
                !scriptedFrame(tap.frame) || !parseNumber(v.substr(colon + 1, comma - colon - 1), tap.x) ||
                !parseNumber(v.substr(comma + 1), tap.y) || !scriptedPixel(tap.x) || !scriptedPixel(tap.y))
                return bad("--tap needs FRAME:X,Y (a frame number and a pixel from the lower-left corner)");
            cl.taps.push_back(tap);
        } else if (a == "--drag") {
            // FRAME:X,Y:X,Y[:X,Y...]
            CommandLine::Drag drag;
            bool ok = value(v);
            size_t at = ok ? v.find(':') : std::string::npos;
            ok = ok && at != std::string::npos && parseNumber(v.substr(0, at), drag.frame) &&
                 scriptedFrame(drag.frame);
            // `at` is the colon in front of the point being read, and the loop ends after the
            // point with no colon behind it. For "5:10,20:30,40" it is 1, then 7, then npos, which
            // gives the points (10, 20) and (30, 40).
            while (ok && at != std::string::npos) {
                const size_t next = v.find(':', at + 1);
                // The last point has no next colon; npos as the length then takes the rest of the
                // string.
                const std::string point = v.substr(at + 1, next == std::string::npos ? next : next - at - 1);
                const size_t comma = point.find(',');
                std::pair<float, float> p;
                ok = comma != std::string::npos && parseNumber(point.substr(0, comma), p.first) &&
                     parseNumber(point.substr(comma + 1), p.second) && scriptedPixel(p.first) &&
                     scriptedPixel(p.second);
                // A faulty point is added too, but `ok` is then false: the loop ends and the whole
                // drag is refused below.
                drag.points.push_back(p);
                at = next;
            }
            // "5:10,20" reads without a fault but has a single point, so the count has to be
            // tested as well.
            if (!ok || drag.points.size() < 2)
                return bad("--drag needs FRAME:X,Y:X,Y[:X,Y...] (a frame number and two or more pixels)");
            cl.drags.push_back(std::move(drag));
        } else if (a == "--key") {
            // FRAME:NAME
            CommandLine::Key key;
            const size_t colon = value(v) ? v.find(':') : std::string::npos;
            // The name is everything after the first colon, so it may contain spaces or a colon
            // itself. It is checked now, so a misspelt key is refused before the game runs.
            if (colon == std::string::npos || !parseNumber(v.substr(0, colon), key.frame) ||
                !scriptedFrame(key.frame) || !knownKey(v.substr(colon + 1)))
                return bad("--key needs FRAME:NAME (a frame number and a key's name, such as P or Escape)");
            key.name = v.substr(colon + 1);
            cl.keys.push_back(std::move(key));
        } else if (a == "--tool") {
            if (!value(cl.tool) || cl.tool.empty()) return bad("--tool needs a tool name");
            // value() has moved i onto the tool's name, so the tool's own arguments begin at i +
            // 1. They are copied unread, and the loop ends here: options meant for this program
            // have to come before --tool, since any after it go to the tool.
            cl.toolArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else {
            return bad("unknown option '" + a + "'");
        }
    }
    // Has to wait until every argument is read, because the mode depends on all of them: in
    // `--report FILE --headless` the option that makes --report valid comes second.
    if (std::string refused = refusedCombination(cl); !refused.empty()) return bad(std::move(refused));
    return ParseResult{cl, {}};
}

}  // namespace ls
