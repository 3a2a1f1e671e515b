/*
 * Turns a JSON settings file into a Settings, writes settings back out, and builds the store
 * address from the package identifier. loadSettings picks the file, loadSettingsFile reads it
 * within a size limit, and parseSettings walks the JSON with tables that map key names to
 * handlers. Two readers share that walk: Reader throws SettingsError on a bad value, while
 * DesktopReader prints a warning and leaves the default. saveDesktopSettings goes the other way,
 * rereading the file and replacing just its sound and window sections through an OutputFile.
 */
#include "platform/app/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/app/OutputFile.h"
#include "platform/assets/BoundedFile.h"
#include "platform/assets/JsonLimits.h"
#include "platform/core/UserDirs.h"

namespace ls {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kMarketPrefix = "market://details?id=";
// Longer waits than this are a typo, not a test of patience; they would also overflow the
// worker's timed waits.
constexpr double kMaxSeconds = 3600;

// A value as the user wrote it, short enough for one line of error.
std::string shown(const Json& value) {
    // The replace handler puts a substitute character where the text is not valid UTF-8; the
    // default handler would throw while an error message is being built.
    std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A text of 41 bytes becomes its first 37 and three dots, 40 in all.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// The strict reader: the first value it cannot use ends the parse with a SettingsError. It keeps a
// reference to the source name, which must outlive it.
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    // For a fillProbability of 2 in settings.json the message reads: settings.json:
    // "adNetwork.fillProbability" must be a number from 0 to 1, not 2.
    [[noreturn]] void fail(const std::string& key, const std::string& expected, const Json& got) const {
        throw SettingsError(source_ + ": \"" + key + "\" must be " + expected + ", not " + shown(got));
    }

    // The type is tested first because get_ref throws the library's own exception on a value that
    // is not a string, and that would bypass the SettingsError with its key name.
    void text(const std::string& key, const Json& v, std::string& out, bool allowEmpty) const {
        if (!v.is_string() || (!allowEmpty && v.get_ref<const std::string&>().empty()))
            fail(key, allowEmpty ? "a string" : "a non-empty string", v);
        out = v.get<std::string>();
    }

    void number(const std::string& key, const Json& v, double low, double high, const std::string& expected,
                double& out) const {
        if (!v.is_number()) fail(key, expected, v);
        const double d = v.get<double>();
        // Both bounds are allowed. Written as a negation so that a NaN, which fails both
        // comparisons, is refused as well.
        if (!(d >= low && d <= high)) fail(key, expected, v);
        out = d;
    }

    // Walks an object's keys, reading the known ones and collecting the rest as dotted paths.
    using Field = std::function<void(const std::string& key, const Json& value)>;
    // Handlers are looked up by the bare name but get the dotted path for their messages: prefix
    // "adNetwork" and name "seed" give "adNetwork.seed". This JSON type keeps its keys sorted, so
    // of two bad values the one whose key sorts first is reported, not the one written first.
    void object(const std::string& prefix, const Json& obj, const std::map<std::string, Field>& fields,
                std::vector<std::string>& unknown) const {
        for (const auto& [name, value] : obj.items()) {
            const std::string key = prefix.empty() ? name : prefix + "." + name;
            auto it = fields.find(name);
            if (it == fields.end()) {
                // An unknown key is no error here; the caller decides what to do with the
                // collected paths.
                unknown.push_back(key);
            } else {
                it->second(key, value);
            }
        }
    }

private:
    const std::string& source_;
};

// Window positions beyond this many points from the desktop's origin are no display's.
constexpr int64_t kMostWindowOffset = 1 << 20;
// The sides the command line accepts for a window.
constexpr int64_t kLeastWindowSide = 64, kMostWindowSide = 16384;

// The desktop's keys are the game's to write, and a player may edit them by hand: a value that
// cannot be used is said in one line and its default kept.
class DesktopReader {
public:
    explicit DesktopReader(const std::string& source) : source_(source) {}

    // Only prints. The default survives because the callers leave their target alone after a slip.
    void slip(const std::string& key, const std::string& expected, const Json& got) const {
        std::fprintf(stderr, "longshot: warning: %s: \"%s\" must be %s, not %s; its default is used\n",
                     source_.c_str(), key.c_str(), expected.c_str(), shown(got).c_str());
    }
    // A whole number from low to high, or nothing.
    std::optional<int> whole(const std::string& key, const Json& v, int64_t low, int64_t high) const {
        // The unsigned case comes first because is_number_integer is true for unsigned values too,
        // and one above the int64_t range would turn negative if read as signed. A number written
        // with a fraction, such as 3.0, takes neither branch and is refused. The bounds must fit
        // an int, since the result is narrowed to one, and high must not be negative, since it is
        // cast to unsigned.
        if (v.is_number_unsigned()) {
            const uint64_t n = v.get<uint64_t>();
            if (n <= static_cast<uint64_t>(high) && static_cast<int64_t>(n) >= low)
                return static_cast<int>(n);
        } else if (v.is_number_integer()) {
            const int64_t n = v.get<int64_t>();
            if (n >= low && n <= high) return static_cast<int>(n);
        }
        slip(key, "a whole number from " + std::to_string(low) + " to " + std::to_string(high), v);
        return std::nullopt;
    }
    // Takes only JSON true and false; 1 or "true" gets a warning and leaves out unchanged.
    void flag(const std::string& key, const Json& v, bool& out) const {
        if (v.is_boolean()) {
            out = v.get<bool>();
        } else {
            slip(key, "true or false", v);
        }
    }

private:
    const std::string& source_;
};

// A key from the file as a message shows it: quoted, escaped, and cut to a line's worth.
std::string shownKey(const std::string& key) {
    constexpr size_t kMost = 60;
    // The cut counts bytes before escaping, so the shown text can be longer than 60. If it splits
    // a character, the replace handler covers the broken piece. The dots go after the closing
    // quote, to set them apart from the key's own text.
    const bool cut = key.size() > kMost;
    return Json(key.substr(0, kMost)).dump(-1, ' ', false, Json::error_handler_t::replace) +
           (cut ? "..." : "");
}

// Meant for a value already known not to be an object: an object would fall through to "null".
std::string jsonTypeName(const Json& v) {
    if (v.is_array()) return "an array";
    if (v.is_string()) return "a string";
    if (v.is_number()) return "a number";
    if (v.is_boolean()) return "a boolean";
    return "null";
}

}  // namespace

// Throws SettingsError for broken JSON, a repeated key, or a bad identifier, store or ad network
// value; bad desktop values and unknown keys cost a warning. The source name serves for messages
// and is kept in the result.
Settings parseSettings(std::string_view text, const std::string& source) {
    Json root;
    // Far deeper than any settings need, and the library recurses once per level when it copies
    // or prints a value.
    if (jsonNesting(text) > kMaxJsonNesting)
        throw SettingsError(source + ": not valid JSON: nests deeper than " +
                            std::to_string(kMaxJsonNesting) + " levels");
    // The library keeps the last of two equal keys: the first, unchecked, would look accepted to
    // whoever reads the file.
    std::vector<std::set<std::string>> objects;
    std::string duplicate;
    // Keeps a stack with one set of names per open object, so a name may recur at different
    // levels: {"a":{"x":1},"x":2} passes, while {"x":1,"x":2} records "x". Only the first repeat
    // is kept.
    const Json::parser_callback_t keys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) objects.emplace_back();
        if (event == Json::parse_event_t::object_end && !objects.empty()) objects.pop_back();
        if (event == Json::parse_event_t::key && !objects.empty() && duplicate.empty() &&
            !objects.back().insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        // Returning false would drop the value from the parsed result.
        return true;
    };
    try {
        root = Json::parse(text.begin(), text.end(), keys);
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too large for a double, which the library reports apart.
        // Drop the library's "[json.exception.parse_error.101] " tag; keep line and column.
        std::string what = e.what();
        const auto tag = what.find("] ");
        if (tag != std::string::npos) what = what.substr(tag + 2);
        throw SettingsError(source + ": not valid JSON: " + what);
    }
    if (!root.is_object())
        throw SettingsError(source + ": must hold a JSON object of settings, not " + jsonTypeName(root));
    // Reported after the parse rather than from the callback, so a syntax error further down the
    // text takes precedence.
    if (!duplicate.empty())
        throw SettingsError(source + ": the key " + shownKey(duplicate) +
                            " appears twice in one object; give each setting once");

    // Starts from the defaults. Handlers run just for keys present in the file, so an absent key
    // keeps its default.
    Settings s;
    s.source = source;
    const Reader r(source);
    std::vector<std::string> unknown;
    SimulatedAdConfig& ad = s.adNetwork;
    const std::string seconds = "a number of seconds from 0 to 3600";
    const std::string probability = "a number from 0 to 1";

    // The handlers hold references to locals of this function, s among them, so the tables must
    // not outlive the call.
    const std::map<std::string, Reader::Field> adFields = {
        {"loadDelaySeconds",
         [&](const std::string& k, const Json& v) {
             r.number(k, v, 0, kMaxSeconds, seconds, ad.loadDelaySeconds);
         }},
        {"fillProbability",
         [&](const std::string& k, const Json& v) { r.number(k, v, 0, 1, probability, ad.fillProbability); }},
        {"showSeconds", [&](const std::string& k,
                            const Json& v) { r.number(k, v, 0, kMaxSeconds, seconds, ad.showSeconds); }},
        {"headlessUser",
         [&](const std::string& k, const Json& v) {
             static const std::map<std::string, AdUserPolicy> policies = {{"watch", AdUserPolicy::Watch},
                                                                          {"skip", AdUserPolicy::Skip},
                                                                          {"random", AdUserPolicy::Random}};
             // A value that is not a string is sent straight to end(), since get<std::string>()
             // would throw on it; it then fails with the same message as an unknown word.
             auto it = v.is_string() ? policies.find(v.get<std::string>()) : policies.end();
             if (it == policies.end()) r.fail(k, "one of \"watch\", \"skip\", \"random\"", v);
             ad.headlessUser = it->second;
         }},
        {"watchProbability", [&](const std::string& k,
                                 const Json& v) { r.number(k, v, 0, 1, probability, ad.watchProbability); }},
        {"seed",
         [&](const std::string& k, const Json& v) {
             // Refuses -1 and 1.5, and takes whole numbers over the full uint64_t range.
             if (!v.is_number_unsigned()) r.fail(k, "a whole number of 0 or more", v);
             ad.seed = v.get<uint64_t>();
         }},
    };
    DesktopSettings& desktop = s.desktop;
    const DesktopReader d(source);
    // Makes a handler bound to one volume. When whole() returns nothing it has already warned, and
    // the level keeps its default.
    auto level = [&](int& out) {
        return [&d, &out](const std::string& k, const Json& v) {
            if (auto n = d.whole(k, v, 0, SoundLevels::kMost)) out = *n;
        };
    };
    const std::map<std::string, Reader::Field> soundFields = {
        {"master", level(desktop.sound.master)},
        {"music", level(desktop.sound.music)},
        {"effects", level(desktop.sound.effects)},
    };
    // Gathered apart from the settings because a position or a size counts only when both of its
    // halves are usable, which is not known until the walk is over.
    std::optional<int> windowX, windowY, windowWidth, windowHeight;
    // Negative offsets are valid: a display to the left of the main one has them.
    auto offset = [&](std::optional<int>& out) {
        return [&d, &out](const std::string& k, const Json& v) {
            out = d.whole(k, v, -kMostWindowOffset, kMostWindowOffset);
        };
    };
    auto side = [&](std::optional<int>& out) {
        return [&d, &out](const std::string& k, const Json& v) {
            out = d.whole(k, v, kLeastWindowSide, kMostWindowSide);
        };
    };
    const std::map<std::string, Reader::Field> windowFields = {
        {"x", offset(windowX)},
        {"y", offset(windowY)},
        {"width", side(windowWidth)},
        {"height", side(windowHeight)},
        {"fullscreen", [&](const std::string& k, const Json& v) { d.flag(k, v, desktop.window.fullscreen); }},
    };
    // A section of the wrong type is only warned about and keeps its defaults, unlike adNetwork,
    // which throws. The field table is captured by reference, so it must be a named map that lives
    // until the walk below, not a temporary.
    auto section = [&](const std::map<std::string, Reader::Field>& fields) {
        return [&r, &d, &fields, &unknown](const std::string& k, const Json& v) {
            if (v.is_object()) {
                r.object(k, v, fields, unknown);
            } else {
                d.slip(k, "an object", v);
            }
        };
    };
    auto id = [&](std::string& out) {
        return [&r, &out](const std::string& k, const Json& v) { r.text(k, v, out, false); };
    };
    const std::map<std::string, Reader::Field> topFields = {
        {"appId", id(s.appId)},
        {"bannerAdUnitId", id(s.bannerAdUnitId)},
        {"interstitialAdUnitId", id(s.interstitialAdUnitId)},
        {"rewardedAdUnitId", id(s.rewardedAdUnitId)},
        // Checked where it is used, so a bad one costs only the rating button.
        {"packageId", [&](const std::string& k, const Json& v) { r.text(k, v, s.packageId, true); }},
        {"storeWebAddress",
         [&](const std::string& k, const Json& v) {
             const std::string expected = "empty or an http or https web address holding {id}";
             // Stored before it is checked, which does no harm: a failed check throws and the
             // half-filled settings are dropped. An empty value is accepted.
             r.text(k, v, s.storeWebAddress, true);
             const std::string& a = s.storeWebAddress;
             // rfind with position 0 looks at the start only, so it works as a prefix test.
             const bool web = a.rfind("https://", 0) == 0 || a.rfind("http://", 0) == 0;
             if (!a.empty() && (!web || a.find(kStoreWebAddressId) == std::string::npos))
                 r.fail(k, expected, v);
         }},
        {"adNetwork",
         [&](const std::string& k, const Json& v) {
             if (!v.is_object()) r.fail(k, "an object", v);
             r.object(k, v, adFields, unknown);
         }},
        {"sound", section(soundFields)},
        {"window", section(windowFields)},
        {"gles", [&](const std::string& k, const Json& v) { d.flag(k, v, desktop.gles); }},
    };
    // The handlers run from here, nested sections included. The window halves and the unknown list
    // are complete only after this call.
    r.object("", root, topFields, unknown);
    // Half a position or half a size places nothing.
    if (windowX && windowY) {
        desktop.window.hasPosition = true;
        desktop.window.x = *windowX;
        desktop.window.y = *windowY;
    }
    // A refused side counts as missing: width 800 with height 10 leaves both at their defaults,
    // since 10 is below the least side of 64.
    if (windowWidth && windowHeight) {
        desktop.window.width = *windowWidth;
        desktop.window.height = *windowHeight;
    }

    // Gives one warning for the whole file, with names such as "sound.bass" separated by commas.
    if (!unknown.empty()) {
        std::string list;
        for (const auto& k : unknown) list += (list.empty() ? "" : ", ") + shownKey(k);
        std::fprintf(stderr, "longshot: warning: %s: unknown settings ignored: %s\n", source.c_str(),
                     list.c_str());
    }
    return s;
}

// Uses the key names and nesting that parseSettings reads. The sound, window, gles and
// storeWebAddress settings are not part of it, so reading the text back leaves those at their
// defaults.
std::string settingsToJson(const Settings& s) {
    const SimulatedAdConfig& ad = s.adNetwork;
    // A policy other than Watch or Skip is written as "random", so a new enum value needs its own
    // case here and in the policies table of parseSettings.
    const char* user = ad.headlessUser == AdUserPolicy::Watch  ? "watch"
                       : ad.headlessUser == AdUserPolicy::Skip ? "skip"
                                                               : "random";
    const Json root = {{"appId", s.appId},
                       {"bannerAdUnitId", s.bannerAdUnitId},
                       {"interstitialAdUnitId", s.interstitialAdUnitId},
                       {"rewardedAdUnitId", s.rewardedAdUnitId},
                       {"packageId", s.packageId},
                       {"adNetwork",
                        {{"loadDelaySeconds", ad.loadDelaySeconds},
                         {"fillProbability", ad.fillProbability},
                         {"showSeconds", ad.showSeconds},
                         {"headlessUser", user},
                         {"watchProbability", ad.watchProbability},
                         {"seed", ad.seed}}}};
    // An indent of -1 gives the whole object on a single line.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Settings loadSettingsFile(const std::string& path, bool mustExist) {
    BoundedFile file = readBoundedFile(path, kMaxSettingsBytes);
    // Tested before the fault, because a missing file may be acceptable, giving default settings
    // with no source name, while a file that exists but cannot be read is an error either way.
    if (file.missing) {
        if (mustExist) throw SettingsError(path + ": no such settings file");
        return Settings{};
    }
    if (!file.fault.empty()) throw SettingsError(path + ": " + file.fault);
    return parseSettings(file.text, path);
}

// Returns false after a warning when the file cannot be used or written, so a failed save need not
// stop the game. The file is read again here, which keeps edits made to its other keys while the
// game ran.
bool saveDesktopSettings(const std::string& path, const DesktopSettings& desktop) {
    // Ordered, so the keys the player wrote stay where they wrote them.
    using Ordered = nlohmann::ordered_json;
    auto refused = [&](const std::string& why) {
        std::fprintf(stderr, "longshot: warning: the sound and window settings are not saved: %s: %s\n",
                     path.c_str(), why.c_str());
        return false;
    };
    // A missing file starts as an empty object and so ends up holding only the two sections below.
    Ordered root = Ordered::object();
    const BoundedFile file = readBoundedFile(path, kMaxSettingsBytes);
    if (!file.missing) {
        if (!file.fault.empty()) return refused(file.fault);
        if (jsonNesting(file.text) > kMaxJsonNesting) return refused("not valid JSON");
        // With exceptions turned off, a syntax error yields a discarded value. That is not an
        // object either, so the test below catches both cases.
        root = Ordered::parse(file.text, nullptr, false);
        // Whatever the player made of the file since it was read is theirs to mend.
        if (!root.is_object()) return refused("it does not hold a JSON object of settings");
    }
    const SoundLevels& sound = desktop.sound;
    // Replaces the whole section, including keys in it that the game does not know. An existing
    // "sound" keeps its place in the file; a new one goes at the end.
    root["sound"] = {{"master", sound.master}, {"music", sound.music}, {"effects", sound.effects}};
    const WindowPlacement& w = desktop.window;
    Ordered window = Ordered::object();
    // Without a position, x and y are left out and the old ones vanish with the replaced section,
    // so the next load sees no position instead of a stale one.
    if (w.hasPosition) {
        window["x"] = w.x;
        window["y"] = w.y;
    }
    if (w.hasSize()) {
        window["width"] = w.width;
        window["height"] = w.height;
    }
    window["fullscreen"] = w.fullscreen;
    root["window"] = window;
    // Covers the directory, the dump and the output alike; OutputError derives from
    // std::runtime_error, so it lands in the same handler.
    try {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A bare file name has an empty parent, and there is no directory to create for it.
        if (!parent.empty()) std::filesystem::create_directories(parent);
        const std::string text = root.dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
        // The guard list is empty because the settings file, which guardedFiles protects from
        // other outputs, is the very target here. If a step fails before the rename, the player's
        // old file stays as it was.
        OutputFile out(path, {});
        out.write(text.data(), text.size());
        out.commit();
    } catch (const std::exception& e) {
        return refused(e.what());
    }
    return true;
}

// An empty result means there is no base directory and so no default file; callers must test for
// it. Otherwise the path is longshot/settings.json under that base.
std::string defaultSettingsPath() {
    const std::filesystem::path config = userBaseDir("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : (config / "longshot" / "settings.json").string();
}

// Exactly one source is used: a file named on the command line is not merged with the default one,
// and keys it lacks get the built-in defaults.
Settings loadSettings(const std::string& commandLineFile) {
    // A file named on the command line that is missing is a typo, not a wish for the defaults.
    if (!commandLineFile.empty()) return loadSettingsFile(commandLineFile, true);
    const std::string path = defaultSettingsPath();
    return path.empty() ? Settings{} : loadSettingsFile(path);
}

// Returns an empty string when the identifier is not a reverse-domain name, so a malformed one
// never becomes part of an address. Callers must treat empty as no store to open.
std::string storeAddress(const Settings& settings) {
    if (isReverseDomainName(settings.packageId)) return std::string(kMarketPrefix) + settings.packageId;
    // The flag lives in the settings object and is set even through a const reference, so repeated
    // calls on the same object warn once.
    if (!settings.storeAddressWarned) {
        settings.storeAddressWarned = true;
        // Dumped as JSON so control characters in a bad identifier cannot reach the terminal raw.
        const std::string from = settings.source.empty() ? "" : " (" + settings.source + ")";
        std::fprintf(
            stderr,
            "longshot: warning: packageId %s%s is not a reverse-domain name like \"com.example.game\"; "
            "the rating button will not open the store\n",
            Json(settings.packageId).dump(-1, ' ', false, Json::error_handler_t::replace).c_str(),
            from.c_str());
    }
    return {};
}

}  // namespace ls
