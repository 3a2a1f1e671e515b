/*
 * Turns a recorded session into text and back. The reading side splits the whole text into lines
 * first, then takes the header lines in one fixed order and after them one line for each frame,
 * cut into events. The writing side puts out the same lines in the same order, one flush at a
 * time, so a change to either side has to be made in the other. Problems in the text surface as a
 * JournalError that names the line, and no half-read journal is returned. The two hashes at the
 * end let a replay tell whether it runs the same content and reaches the same state.
 */
#include "platform/app/Journal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/assets/BoundedFile.h"

namespace ls {

namespace {

using Json = nlohmann::json;

// `digits` is a minimum width filled with zeros: hex(0x2a, 8) gives "0000002a". A 64-bit value
// needs at most 16 digits, which the buffer holds with room to spare.
std::string hex(uint64_t v, int digits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

std::string shortest(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The space between date and time makes them two words, which is why a clock line in the header
// counts three words with its key.
std::string formatClock(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// Splits at runs of white space, so doubled or trailing spaces make no empty words. A blank line
// gives an empty list, and callers therefore test the size before they index.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Succeeds only when the whole string is one number. "12x" stops at the x and fails, a value too
// large for T fails through `ec`, and in base 16 "0x1f" fails because the digits take no prefix.
// `base` plays no part for floating point.
template <class T>
bool number(const std::string& s, T& out, int base = 10) {
    const char* end = s.data() + s.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(s.data(), end, out);
    } else {
        r = std::from_chars(s.data(), end, out, base);
    }
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// Text of the journal quoted in a message: control characters (a NUL would cut the message short)
// escaped, and no more than a line's worth of it.
std::string shown(const std::string& text) {
    constexpr size_t kMost = 80;
    std::string out;
    // The limit counts characters of the input, not of the output: one control character takes
    // four characters once escaped, so the result can be longer than 80.
    for (size_t i = 0; i < text.size() && i < kMost; ++i) {
        // Unsigned, so that bytes of 0x80 and above do not turn negative and pass for control
        // characters; UTF-8 text is copied as it is.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMost) out += "...";
    return out;
}

// The extra %c catches anything after the last number: "12:30:05x" converts four fields instead of
// three and is refused. A second of 60 is let through, as in a leap second. `t` may be partly
// written when the result is false.
bool parseClock(const std::string& date, const std::string& time, LocalDateTime& t) {
    char tail = 0;
    if (std::sscanf(date.c_str(), "%d-%d-%d%c", &t.year, &t.month, &t.day, &tail) != 3) return false;
    if (std::sscanf(time.c_str(), "%d:%d:%d%c", &t.hour, &t.minute, &t.second, &tail) != 3) return false;
    return t.year >= 1970 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 61;
}

class Parser {
public:
    // Only text closed by a line feed becomes a line. "a\nb" gives the one line "a" and sets
    // cutShort_, and the "b" is dropped. An empty text has no lines and is not cut short, so it
    // fails later, at the first line asked for.
    Parser(const std::string& text, const std::string& path) : path_(path) {
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                cutShort_ = true;
                break;
            }
            lines_.push_back(text.substr(start, end - start));
            // Said here, before any line's own check can take the stray character for its fault.
            if (!lines_.back().empty() && lines_.back().back() == '\r')
                fail(static_cast<int>(lines_.size()),
                     "the line ends in a carriage return (CRLF line endings); a journal's lines end "
                     "with a line feed alone");
            start = end + 1;
        }
    }

    // `line` counts from 1. After next() at_ is already the number of the line just read, so the
    // callers pass it unchanged.
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw JournalError(path_ + ":" + std::to_string(line) + ": " + what);
    }

    // The order of the calls is the grammar: each line must stand where writeHeader puts it.
    // Build, content, settings and checks are stored here and not compared with anything;
    // checkJournal and its companions do that.
    Journal parse() {
        Journal j;
        j.path = path_;
        j.cutShort = cutShort_;
        JournalHeader& h = j.header;

        // The two fixed words are tested before the version, so a file of another kind and a
        // journal of another version get different messages.
        std::vector<std::string> w = words(next());
        int version = 0;
        if (w.size() != 3 || w[0] != "longshot" || w[1] != "journal")
            fail(1, "not a Longshot journal (it starts with \"longshot journal " +
                        std::to_string(kJournalVersion) + "\")");
        if (!number(w[2], version) || version != kJournalVersion)
            fail(1, "a journal of version " + shown(w[2]) + "; this build replays version " +
                        std::to_string(kJournalVersion));

        w = expect("build", 2);
        // Line numbers are kept beside the values because the comparison with this build comes
        // after parsing, and its messages still have to point at the line.
        j.lines.build = at_;
        h.build = w[1];
        w = expect("content", 2);
        j.lines.content = at_;
        h.content = w[1];
        w = expect("seed", 2);
        j.lines.seed = at_;
        if (!number(w[1], h.seed))
            fail(at_, "the seed must be a whole number of 0 or more, not \"" + shown(w[1]) + "\"");

        // Taken whole instead of as words: the JSON may contain spaces, and checkJournal later
        // compares the text character for character.
        std::string rest = keyed("settings");
        j.lines.settings = at_;
        h.settings = rest;

        w = expect("screen", 3);
        if (!number(w[1], h.screenWidth) || !number(w[2], h.screenHeight) || !side(h.screenWidth) ||
            !side(h.screenHeight))
            fail(at_, "the screen size must be two whole numbers of pixels from 1 to " +
                          std::to_string(kMaxJournalSide));
        w = expect("window", 5);
        if (!number(w[1], h.windowWidth) || !number(w[2], h.windowHeight) || !number(w[3], h.drawableWidth) ||
            !number(w[4], h.drawableHeight) || !side(h.windowWidth) || !side(h.windowHeight) ||
            !side(h.drawableWidth) || !side(h.drawableHeight))
            fail(at_, "the window's size is its width and height in points, then in pixels, each from 1 to " +
                          std::to_string(kMaxJournalSide));
        w = expect("viewer", 2);
        if (w[1] != "simulated" && w[1] != "player") fail(at_, "the viewer is \"simulated\" or \"player\"");
        h.simulatedViewer = w[1] == "simulated";
        // This line has two words or three, so the count cannot be fixed in advance. "player"
        // takes no number and "autoplay" needs one above 0; "autoplay 0" ends in the error.
        w = expectAny("driver");
        h.driver.name = w.size() > 1 ? w[1] : "";
        if (w.size() == 2 && w[1] == "player") {
        } else if (w.size() == 3 && w[1] == "autoplay" && number(w[2], h.driver.runs) && h.driver.runs > 0) {
        } else {
            fail(at_, "the driver is \"player\" or \"autoplay RUNS\"");
        }
        w = expect("clock", 3);
        if (!parseClock(w[1], w[2], h.clock)) fail(at_, "the clock reads YYYY-MM-DD HH:MM:SS");

        j.lines.save = at_ + 1;
        // peek() looks without taking the line, so the first line that is not a saved value is
        // left for the "start" step below.
        while (peek().rfind("save ", 0) == 0) {
            next();
            const std::string line = lines_[static_cast<size_t>(at_ - 1)].substr(5);
            // splitSave fills both halves or neither, so testing the key is enough before `*v` is
            // read. A key that appears twice keeps its later value.
            auto [k, v] = splitSave(line);
            if (!k)
                fail(at_,
                     "a saved value reads: save \"KEY\" NUMBER or save \"KEY\" \"TEXT\", the number a "
                     "whole one within 32 bits");
            h.save[*k] = *v;
        }

        w = expect("start", 3);
        j.lines.start = at_;
        if (!number(w[1], h.seedCheck, 16) || !number(w[2], h.startCheck, 16))
            fail(at_, "the start checks are two hexadecimal numbers");

        // Starting from 0 makes 1 the only number the first frame may have, and each later frame
        // must be one higher. Frames 1, 2, 4 stop with "frame 4 follows frame 2".
        uint64_t index = 0;
        // Tests the end itself, so running out of lines here is a normal finish: a journal with a
        // header alone has no frames. A blank line among the frames is an error, as it has no
        // number, length or check.
        while (at_ < static_cast<int>(lines_.size())) {
            next();
            j.frames.push_back(frame(lines_[static_cast<size_t>(at_ - 1)]));
            if (j.frames.back().index != index + 1)
                fail(at_, "frame " + std::to_string(j.frames.back().index) + " follows frame " +
                              std::to_string(index));
            index = j.frames.back().index;
        }
        return j;
    }

private:
    static bool side(int v) { return v >= 1 && v <= kMaxJournalSide; }
    // Reaches as far below zero as above: a movement to the left is negative, and `dx` is checked
    // here along with x and y.
    static bool position(int v) { return v >= -kMaxJournalPosition && v <= kMaxJournalPosition; }

    // Past the last line it returns a static empty string, so the reference stays valid and the
    // loop over saved values simply ends.
    const std::string& peek() const {
        static const std::string none;
        return at_ < static_cast<int>(lines_.size()) ? lines_[static_cast<size_t>(at_)] : none;
    }
    // The index moves after the line is picked, which makes at_ both the next index and the number
    // of the line returned. The frame loop checks the end before it calls this, so running out
    // here means that the header is incomplete; the message then names the line that would have
    // come next.
    const std::string& next() {
        if (at_ >= static_cast<int>(lines_.size()))
            fail(at_ + 1, cutShort_ ? "the journal ends inside its header" : "the journal ends early");
        return lines_[static_cast<size_t>(at_++)];
    }
    std::vector<std::string> expectAny(const std::string& key) {
        std::vector<std::string> w = words(next());
        if (w.empty() || w[0] != key) fail(at_, "expected the \"" + key + "\" line here");
        return w;
    }
    // `count` words, the key first (0: any number).
    std::vector<std::string> expect(const std::string& key, size_t count) {
        std::vector<std::string> w = expectAny(key);
        if (count && w.size() != count)
            fail(at_, "the \"" + key + "\" line has " + std::to_string(count) + " words");
        return w;
    }
    // The space is part of the match, so a longer word that merely begins with the key is refused.
    // What follows that space is returned untouched.
    std::string keyed(const std::string& key) {
        const std::string& l = next();
        if (l.rfind(key + " ", 0) != 0) fail(at_, "expected the \"" + key + "\" line here");
        return l.substr(key.size() + 1);
    }

    // "KEY" VALUE, both JSON: a string key, then a whole number or a string.
    static std::pair<std::optional<std::string>, std::optional<std::variant<int32_t, std::string>>> splitSave(
        const std::string& s) {
        // The key is a JSON string: find its closing quote, skipping escapes.
        if (s.empty() || s[0] != '"') return {};
        // A backslash skips the character after it, so an escaped quote does not end the key. In
        // "a\"b" 5 the index goes 1, 2, 4, 5 and stops at the real closing quote; the key is then
        // characters 0 to 5 and the value starts at 7. A backslash at the very end can carry the
        // index past the text, which the next test catches.
        size_t i = 1;
        while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
        if (i >= s.size() || i + 1 >= s.size() || s[i + 1] != ' ') return {};
        Json key, value;
        try {
            key = Json::parse(s.substr(0, i + 1));
            value = Json::parse(s.substr(i + 2));
        } catch (const Json::exception&) {
            // Not only text that does not parse: a number beyond a double's range is another
            // kind of error of the library's.
            return {};
        }
        if (!key.is_string()) return {};
        if (value.is_string()) return {key.get<std::string>(), value.get<std::string>()};
        // 7 counts as an integer, 7.0 does not and is refused. The value is held in 64 bits for
        // the range test, so 2147483648 is seen as too large before it is narrowed.
        if (value.is_number_integer()) {
            const int64_t v = value.get<int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) return {key.get<std::string>(), static_cast<int32_t>(v)};
        }
        return {};
    }

    // The line falls apart at "; ": "7 0.016 0000002a; down 10 20; focus in" gives the head and
    // two events. The events keep their order, since the replay hands them on in that order.
    JournalFrame frame(const std::string& text) {
        JournalFrame f;
        f.line = at_;
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            const size_t semi = text.find("; ", start);
            parts.push_back(text.substr(start, semi == std::string::npos ? semi : semi - start));
            if (semi == std::string::npos) break;
            start = semi + 2;
        }
        const std::vector<std::string> head = words(parts[0]);
        // The check is read into 32 bits, so more hexadecimal digits than fit are an error and not
        // cut off.
        if (head.size() != 3 || !number(head[0], f.index) || !number(head[1], f.length) ||
            !number(head[2], f.check, 16))
            fail(at_, "a frame line starts with its number, its length in seconds and its check");
        // inf and nan read as numbers; the game's clocks must never see them.
        if (!std::isfinite(f.length) || f.length < 0 || f.length > kMaxFrameLength)
            fail(at_, "frame " + std::to_string(f.index) + " lasts \"" + shown(head[1]) +
                          "\" seconds; a frame lasts from 0 to " + shortest(kMaxFrameLength) + " s");
        for (size_t i = 1; i < parts.size(); ++i) f.events.push_back(event(parts[i]));
        return f;
    }

    // The first word picks the kind, and each kind sets its own word count and ranges. An unknown
    // or missing word matches no branch, leaves `ok` false and ends in the same error as a bad
    // number.
    JournalEvent event(const std::string& text) {
        using K = JournalEvent::Kind;
        const std::vector<std::string> w = words(text);
        JournalEvent e;
        // Reads the words after the kind into the given fields in order. `n` must equal the number
        // of fields: "move 5 6 -2" has four words, one for the kind and three numbers. Fields
        // filled before a failure do not matter, since the event is then dropped.
        auto ints = [&](size_t n, std::initializer_list<int*> out) {
            if (w.size() != n + 1) return false;
            size_t i = 1;
            for (int* o : out)
                if (!number(w[i++], *o)) return false;
            return true;
        };
        const std::string kind = w.empty() ? "" : w[0];
        bool ok = false;
        if (kind == "down" || kind == "up") {
            e.kind = kind == "down" ? K::Down : K::Up;
            ok = ints(2, {&e.x, &e.y}) && position(e.x) && position(e.y);
        } else if (kind == "move") {
            e.kind = K::Move;
            ok = ints(3, {&e.x, &e.y, &e.dx}) && position(e.x) && position(e.y) && position(e.dx);
        } else if (kind == "focus") {
            e.kind = K::Focus;
            ok = w.size() == 2 && (w[1] == "in" || w[1] == "out" || w[1] == "minimised");
            // `ok` is asked first because w[1] may not exist. The codes 1, 0 and 2 are the ones
            // formatEvent and sdlEventsOf turn back.
            e.x = !ok ? 0 : w[1] == "in" ? 1 : w[1] == "out" ? 0 : 2;
        } else if (kind == "size") {
            e.kind = K::Resize;
            ok = ints(4, {&e.x, &e.y, &e.dx, &e.dy}) && side(e.x) && side(e.y) && side(e.dx) && side(e.dy);
        } else if (kind == "clock") {
            e.kind = K::Clock;
            ok = w.size() == 3 && parseClock(w[1], w[2], e.clock);
        } else if (kind == "key") {
            e.kind = K::Key;
            // Only names from kJournalKeys pass, so that a misspelt key stops the reading instead
            // of being silently left out of the replay.
            ok = w.size() == 2 && journalKeyKnown(w[1]);
            if (ok) e.text = w[1];
        } else if (kind == "ad") {
            e.kind = K::Ad;
            ok = w.size() == 3;
            // Joined with one space, the form in which recorder and player build the text, because
            // the player compares the two as strings. The words themselves are not checked against
            // a list here.
            if (ok) e.text = w[1] + " " + w[2];
        }
        if (!ok)
            fail(at_, "cannot read the event \"" + shown(text) + "\" (or a number of it is out of range)");
        return e;
    }

    std::string path_;
    std::vector<std::string> lines_;
    bool cutShort_ = false;
    int at_ = 0;  // lines read so far: the line number of the last one read
};

}  // namespace

// The counterpart of Parser::event: word order and spelling must agree with it. The player also
// uses it to quote pointer events in its messages.
std::string formatEvent(const JournalEvent& e) {
    using K = JournalEvent::Kind;
    const std::string s = " ";
    switch (e.kind) {
        case K::Down:
            return "down " + std::to_string(e.x) + s + std::to_string(e.y);
        case K::Up:
            return "up " + std::to_string(e.x) + s + std::to_string(e.y);
        case K::Move:
            return "move " + std::to_string(e.x) + s + std::to_string(e.y) + s + std::to_string(e.dx);
        case K::Focus:
            return e.x == 1 ? "focus in" : e.x == 2 ? "focus minimised" : "focus out";
        case K::Key:
            return "key " + e.text;
        case K::Resize:
            return "size " + std::to_string(e.x) + s + std::to_string(e.y) + s + std::to_string(e.dx) + s +
                   std::to_string(e.dy);
        case K::Clock:
            return "clock " + formatClock(e.clock);
        case K::Ad:
            return "ad " + e.text;
    }
    return {};
}

// Gives the line without its line feed. Frame 7 of 0.016 s with check 0x2a and a press at (10, 20)
// becomes "7 0.016 0000002a; down 10 20".
std::string formatFrame(const JournalFrame& f) {
    std::string line = std::to_string(f.index) + " " + shortest(f.length) + " " + hex(f.check, 8);
    for (const JournalEvent& e : f.events) line += "; " + formatEvent(e);
    return line;
}

// Compares the characters, not the pointers, as `name` is a string_view. Case counts: "Escape" is
// not known.
bool journalKeyKnown(std::string_view name) {
    for (const char* k : kJournalKeys)
        if (name == k) return true;
    return false;
}

Journal parseJournal(const std::string& text, const std::string& path) { return Parser(text, path).parse(); }

Journal readJournal(const std::string& path) {
    const BoundedFile file = readBoundedFile(path, kMaxJournalBytes);
    // A fault in reading the file concerns no particular line, so this message carries the path
    // alone.
    if (!file.fault.empty()) throw JournalError(path + ": " + file.fault);
    return parseJournal(file.text, path);
}

JournalWriter::JournalWriter(const std::string& path, const std::vector<std::string>& guarded)
    : file_(path, guarded) {}

// `text` must not contain a line feed itself, or the reader would see two lines.
void JournalWriter::line(const std::string& text) {
    // One write and a flush per line: a killed session leaves whole lines and at most one part.
    const std::string whole = text + "\n";
    file_.write(whole.data(), whole.size());
    file_.flush();
}

// Parser::parse expects exactly this order. The build and content texts must each be a single
// word, since the reader counts two words on their lines.
void JournalWriter::writeHeader(const JournalHeader& h) {
    line("longshot journal " + std::to_string(kJournalVersion));
    line("build " + h.build);
    line("content " + h.content);
    line("seed " + std::to_string(h.seed));
    line("settings " + h.settings);
    line("screen " + std::to_string(h.screenWidth) + " " + std::to_string(h.screenHeight));
    line("window " + std::to_string(h.windowWidth) + " " + std::to_string(h.windowHeight) + " " +
         std::to_string(h.drawableWidth) + " " + std::to_string(h.drawableHeight));
    line(std::string("viewer ") + (h.simulatedViewer ? "simulated" : "player"));
    // The number of runs is written for the autoplay only; the reader refuses a "player" line with
    // a third word.
    line("driver " + h.driver.name +
         (h.driver.name == "autoplay" ? " " + std::to_string(h.driver.runs) : ""));
    line("clock " + formatClock(h.clock));
    // The map is walked in key order, so the same saved progress gives the same lines.
    for (const auto& [key, value] : h.save) {
        const Json v = std::holds_alternative<int32_t>(value) ? Json(std::get<int32_t>(value))
                                                              : Json(std::get<std::string>(value));
        // JSON escapes quotes and line feeds, which keeps any key or text on one line. With the
        // `replace` handler a byte that is not valid UTF-8 becomes a replacement character; the
        // library's default would throw and stop the recording.
        line("save " + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + " " +
             v.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    line("start " + hex(h.seedCheck, 8) + " " + hex(h.startCheck, 8));
    // A session killed from here on leaves a journal under its name, replayable to its last frame.
    file_.placeNow();
}

void JournalWriter::writeFrame(const JournalFrame& f) { line(formatFrame(f)); }

// The hash carries on from call to call, so adding "ab" equals adding "a" and then "b". Callers
// that need a boundary between values must add one themselves. The multiplication wraps at 32 bits
// by design of the hash.
void Check::add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= 16777619u;
    }
}

std::string contentDigest(const std::string& assetDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // Walks the folder in whatever order the file system gives. Names are kept relative and with
    // forward slashes, so neither the place of the folder nor the platform's separator enters the
    // digest.
    for (auto it = fs::recursive_directory_iterator(assetDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), assetDir).generic_string());
    // The hash depends on order and the walk promises none, so the names are sorted first.
    std::sort(files.begin(), files.end());
    // FNV-1a over 64 bits: names, sizes and bytes.
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
    };
    std::vector<char> bytes;
    for (const std::string& name : files) {
        // One more than the length takes in the closing NUL, which marks where the name ends.
        add(name.c_str(), name.size() + 1);
        std::ifstream in(fs::path(assetDir) / name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The size goes in before the bytes, so that moving bytes from the end of one file to the
        // start of the next changes the digest. The fixed 64-bit type keeps its width the same on
        // every platform.
        const uint64_t size = bytes.size();
        add(reinterpret_cast<const char*>(&size), sizeof size);
        add(bytes.data(), bytes.size());
    }
    return hex(h, 16);
}

}  // namespace ls
