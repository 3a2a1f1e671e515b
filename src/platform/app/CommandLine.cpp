#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace ls {

namespace {

// Window sides in pixels. The layout multiplies a side by its reference width, which must stay
// far inside an int.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;

template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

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
           "  --save-dir DIR      keep saved progress in DIR (default $XDG_DATA_HOME/longshot)\n"
           "  --settings FILE     read settings from FILE (default $XDG_CONFIG_HOME/longshot/settings.json)\n"
           "  --screenshot FILE   with --frames N: write the last frame as PNG to FILE, then exit\n"
           "  --width W           window width in pixels (default 720)\n"
           "  --height H          window height in pixels (default 1280)\n"
           "  --assets DIR        load scenes and resources from DIR\n"
           "  --tap F:X,Y         in the window: tap pixel (X, Y) from the lower-left corner at frame F\n"
           "  --drag F:X,Y:X,Y... in the window: press at the first pixel at frame F, move through the\n"
           "                      others one frame each, lift at the last\n"
           "  --record FILE       write a journal of the session (window or headless) to FILE\n"
           "  --replay FILE       play a journal back from a fresh save folder (with --headless, without\n"
           "                      a window; --frames N stops after N of its frames)\n"
           "  --full-detail       in the window: draw every mesh at full detail, culling none\n"
           "  --tool NAME ARGS    run an authoring tool instead of the game:\n"
           "                        change-tree PREFAB.json NODE TREE_TEMPLATE\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto bad = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            if (!value(v) || !parseNumber(v, cl.frames) || cl.frames < 0)
                return bad("--frames needs a whole number of 0 or more");
        } else if (a == "--runs") {
            if (!value(v) || !parseNumber(v, cl.runs) || cl.runs < 1)
                return bad("--runs needs a whole number of 1 or more");
        } else if (a == "--width") {
            if (!value(v) || !parseNumber(v, cl.width) || cl.width < kMinSide || cl.width > kMaxSide)
                return bad("--width needs a number of pixels from 64 to 16384");
        } else if (a == "--height") {
            if (!value(v) || !parseNumber(v, cl.height) || cl.height < kMinSide || cl.height > kMaxSide)
                return bad("--height needs a number of pixels from 64 to 16384");
        } else if (a == "--save-dir") {
            if (!value(cl.saveDir) || cl.saveDir.empty()) return bad("--save-dir needs a directory");
        } else if (a == "--settings") {
            if (!value(cl.settingsFile) || cl.settingsFile.empty()) return bad("--settings needs a file");
        } else if (a == "--report") {
            if (!value(cl.reportFile) || cl.reportFile.empty()) return bad("--report needs a file");
        } else if (a == "--physics-trace") {
            if (!value(cl.physicsTraceFile) || cl.physicsTraceFile.empty())
                return bad("--physics-trace needs a file");
        } else if (a == "--screenshot") {
            if (!value(cl.screenshotFile) || cl.screenshotFile.empty())
                return bad("--screenshot needs a file");
        } else if (a == "--record") {
            if (!value(cl.recordFile) || cl.recordFile.empty()) return bad("--record needs a file");
        } else if (a == "--replay") {
            if (!value(cl.replayFile) || cl.replayFile.empty()) return bad("--replay needs a journal file");
        } else if (a == "--full-detail") {
            cl.fullDetail = true;
        } else if (a == "--assets") {
            if (!value(cl.assetDir) || cl.assetDir.empty()) return bad("--assets needs a directory");
        } else if (a == "--tap") {
            // FRAME:X,Y
            CommandLine::Tap tap;
            const size_t colon = value(v) ? v.find(':') : std::string::npos;
            const size_t comma = colon == std::string::npos ? colon : v.find(',', colon);
            if (comma == std::string::npos || !parseNumber(v.substr(0, colon), tap.frame) || tap.frame < 0 ||
                !parseNumber(v.substr(colon + 1, comma - colon - 1), tap.x) ||
                !parseNumber(v.substr(comma + 1), tap.y) || !std::isfinite(tap.x) || !std::isfinite(tap.y))
                return bad("--tap needs FRAME:X,Y (a frame number and a pixel from the lower-left corner)");
            cl.taps.push_back(tap);
        } else if (a == "--drag") {
            // FRAME:X,Y:X,Y[:X,Y...]
            CommandLine::Drag drag;
            bool ok = value(v);
            size_t at = ok ? v.find(':') : std::string::npos;
            ok = ok && at != std::string::npos && parseNumber(v.substr(0, at), drag.frame) && drag.frame >= 0;
            while (ok && at != std::string::npos) {
                const size_t next = v.find(':', at + 1);
                const std::string point = v.substr(at + 1, next == std::string::npos ? next : next - at - 1);
                const size_t comma = point.find(',');
                std::pair<float, float> p;
                ok = comma != std::string::npos && parseNumber(point.substr(0, comma), p.first) &&
                     parseNumber(point.substr(comma + 1), p.second);
                drag.points.push_back(p);
                at = next;
            }
            if (!ok || drag.points.size() < 2)
                return bad("--drag needs FRAME:X,Y:X,Y[:X,Y...] (a frame number and two or more pixels)");
            cl.drags.push_back(std::move(drag));
        } else if (a == "--tool") {
            if (!value(cl.tool) || cl.tool.empty()) return bad("--tool needs a tool name");
            cl.toolArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else {
            return bad("unknown option '" + a + "'");
        }
    }
    if (!cl.replayFile.empty()) {
        // A journal carries what the session was made of; nothing may contradict it.
        const std::pair<bool, const char*> fromJournal[] = {{!cl.recordFile.empty(), "--record"},
                                                            {cl.seedGiven, "--seed"},
                                                            {!cl.settingsFile.empty(), "--settings"},
                                                            {cl.width != 0, "--width"},
                                                            {cl.height != 0, "--height"},
                                                            {!cl.taps.empty(), "--tap"},
                                                            {!cl.drags.empty(), "--drag"},
                                                            {cl.runs > 0, "--runs"},
                                                            {!cl.reportFile.empty(), "--report"}};
        for (const auto& [given, name] : fromJournal)
            if (given)
                return bad(std::string(name) +
                           " cannot go with --replay: the journal says how the session went");
    }
    return ParseResult{cl, {}};
}

}  // namespace ls
