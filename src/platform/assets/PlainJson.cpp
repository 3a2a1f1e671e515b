#include "platform/assets/PlainJson.h"

#include <charconv>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace ls {

namespace {

using json = nlohmann::json;

// Each reading function either consumes what it reads and returns true, or returns false, and
// the whole text goes to the library: nothing here needs to say what went wrong.
class PlainReader {
public:
    PlainReader(std::string_view text, size_t maxNesting)
        : p_(text.data()), end_(text.data() + text.size()), maxNesting_(maxNesting) {}

    bool document(json& out) {
        if (!value(out)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool value(json& out) {
        skipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out);
            case '[':
                return array(out);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                return literal("true", json(true), out);
            case 'f':
                return literal("false", json(false), out);
            case 'n':
                return literal("null", json(nullptr), out);
            default:
                return number(out);
        }
    }

    bool literal(std::string_view word, json v, json& out) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        out = std::move(v);
        return true;
    }

    bool object(json& out) {
        if (++depth_ > maxNesting_) return false;
        ++p_;
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            // A repeated key keeps its last value, as the library's reader does.
            auto [it, added] = members.try_emplace(std::move(key));
            if (!added) it->second = json();
            if (!value(it->second)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            --depth_;
            return true;
        }
    }

    bool array(json& out) {
        if (++depth_ > maxNesting_) return false;
        ++p_;
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            --depth_;
            out = json::array();
            return true;
        }
        // The items gather in a list kept for this depth, and the array takes them at its own
        // size: grown one by one, the pairs and triples that most arrays are would each be
        // allocated two or three times over.
        if (gathered_.size() < depth_) gathered_.resize(depth_);
        std::vector<json>& items = gathered_[depth_ - 1];
        items.clear();
        for (;;) {
            items.emplace_back();
            if (!value(items.back())) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            --depth_;
            out = json::array_t(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
            items.clear();
            return true;
        }
    }

    static bool continuation(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xbf) {
        return c >= lo && c <= hi;
    }

    // The bytes of one UTF-8 character after its lead byte, by the same ranges as the library's
    // reader (no overlong forms, no surrogates, nothing above U+10FFFF); 0 if they are not one.
    size_t utf8Length(const unsigned char* s, size_t left) const {
        const unsigned char c = s[0];
        auto fits = [&](size_t n) { return left >= n; };
        if (c >= 0xc2 && c <= 0xdf) return fits(2) && continuation(s[1]) ? 2 : 0;
        if (c == 0xe0) return fits(3) && continuation(s[1], 0xa0) && continuation(s[2]) ? 3 : 0;
        if ((c >= 0xe1 && c <= 0xec) || c == 0xee || c == 0xef)
            return fits(3) && continuation(s[1]) && continuation(s[2]) ? 3 : 0;
        if (c == 0xed) return fits(3) && continuation(s[1], 0x80, 0x9f) && continuation(s[2]) ? 3 : 0;
        if (c == 0xf0)
            return fits(4) && continuation(s[1], 0x90) && continuation(s[2]) && continuation(s[3]) ? 4 : 0;
        if (c >= 0xf1 && c <= 0xf3)
            return fits(4) && continuation(s[1]) && continuation(s[2]) && continuation(s[3]) ? 4 : 0;
        if (c == 0xf4)
            return fits(4) && continuation(s[1], 0x80, 0x8f) && continuation(s[2]) && continuation(s[3]) ? 4
                                                                                                         : 0;
        return 0;
    }

    bool string(std::string& out) {
        ++p_;
        for (;;) {
            // The plain run up to the next quote, escape or byte that needs a closer look.
            const char* run = p_;
            while (p_ != end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            out.append(run, p_);
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const size_t n =
                    utf8Length(reinterpret_cast<const unsigned char*>(p_), static_cast<size_t>(end_ - p_));
                if (n == 0) return false;
                out.append(p_, n);
                p_ += n;
                continue;
            }
            // An escape: the short ones only; \u goes to the library.
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(*p_);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                default:
                    return false;
            }
            ++p_;
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // JSON's grammar exactly; the library keeps a whole number as an unsigned or, with a minus,
    // a signed 64-bit integer, and anything else (or a whole number out of their range) as a
    // double.
    bool number(json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (whole) {
            if (negative) {
                int64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                uint64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
        }
        // Out of range as a double (the library refuses it) or as small as to lose digits (the
        // library keeps what is left): both are left to the library.
        double d = 0;
        const auto r = std::from_chars(start, p_, d);
        if (r.ec != std::errc() || r.ptr != p_) return false;
        out = d;
        return true;
    }

    const char* p_;
    const char* end_;
    size_t depth_ = 0;
    size_t maxNesting_;
    // A deque, so that growing it for a deeper array leaves the lists of the outer ones in place.
    std::deque<std::vector<json>> gathered_;
};

}  // namespace

std::optional<nlohmann::json> readPlainJson(std::string_view text, size_t maxNesting) {
    json out;
    PlainReader reader(text, maxNesting);
    if (!reader.document(out)) return std::nullopt;
    return out;
}

}  // namespace ls
