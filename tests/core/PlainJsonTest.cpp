#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/JsonLimits.h"
#include "platform/assets/PlainJson.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/BuildPaths.h"

namespace {

using nlohmann::json;

// Equal values of equal types all the way down: the library's == takes 1 and 1u, or 0.0 and -0.0,
// for the same, and a component's field bound to an unsigned would not.
::testing::AssertionResult same(const json& a, const json& b, const std::string& at = "") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " against " << b.type_name();
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (x == y && std::signbit(x) == std::signbit(y)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << at << ": " << x << " against " << y;
    }
    if (a.is_object() || a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            const std::string key = a.is_object() ? ia.key() : "[]";
            if (a.is_object() && ia.key() != ib.key())
                return ::testing::AssertionFailure() << at << ": key " << ia.key() << " against " << ib.key();
            if (auto r = same(*ia, *ib, at + "/" + key); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
}

std::string nested(int levels) {
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

// What the quick reader reads, it reads as the library does, number types included.
TEST(PlainJson, ReadsPlainTextAsTheLibraryDoes) {
    const std::vector<std::string> texts = {
        R"({"nodes": [{"name": "Btn", "children": [], "components": {}}]})",
        " \t\r\n[true, false, null] \n",
        R"({"b": 1, "a": 2, "b": [3]})",  // a repeated key: the last one holds
        R"(["\"\\\/\b\f\n\r\t", "", "plain"])",
        "[\"caf\xc3\xa9\", \"\xe2\x82\xac\", \"\xf0\x9f\x8e\x88\", \"\xef\xbf\xbf\", \"\xf4\x8f\xbf\xbf\"]",
        "[0, -0, 12, -12, 18446744073709551615, -9223372036854775808]",
        // Whole numbers past 64 bits become doubles, as in the library.
        "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]",
        "[1.5, -2.5e-3, 1E+2, 1e-2, 0.1, 2.2250738585072014e-308, 4.9e-324, -0.0, 1.7976931348623157e308]",
        "\"top-level string\"",
        "42",
        nested(256),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        const std::optional<json> quick = ls::readPlainJson(text, ls::kMaxJsonNesting);
        ASSERT_TRUE(quick) << "left to the library";
        EXPECT_TRUE(same(*quick, json::parse(text)));
    }
}

// Everything else goes to the library, which reads what it can and names the fault of the rest:
// a file's fate and its error message are what they were before the quick reader.
TEST(PlainJson, LeavesTheRestToTheLibrary) {
    const std::vector<std::string> texts = {
        "",
        "  ",
        "{",
        "[1,]",
        "[1 2]",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "{1: 2}",
        "01",
        "1.",
        "-",
        ".5",
        "1e",
        "+1",
        "tru",
        "nul",
        "truex",
        "[1] 2",
        "\"open",
        "\"a\x01\"",
        "\"\\x\"",
        "\"\\u00e9\"",     // read by the library
        "\xef\xbb\xbf{}",  // a byte-order mark: the library skips it
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",  // an overlong form, a surrogate: refused by both
        "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"",
        "\"\x80\"",
        "1e400",   // beyond a double: refused by the library
        "1e-400",  // below the smallest: the library keeps zero
        nested(257),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ls::readPlainJson(text, ls::kMaxJsonNesting));
        std::optional<json> library;
        std::string libraryError;
        try {
            if (ls::jsonNesting(text) <= ls::kMaxJsonNesting) library = json::parse(text);
        } catch (const json::exception& e) {
            libraryError = e.what();
        }
        try {
            const json loaded = ls::parseAssetJson(text, "t.json");
            ASSERT_TRUE(library) << "accepted what the library refuses";
            EXPECT_TRUE(same(loaded, *library));
        } catch (const ls::AssetError& e) {
            EXPECT_FALSE(library) << "refused what the library reads: " << e.what();
            if (!libraryError.empty()) {
                EXPECT_EQ(std::string(e.what()), "t.json: malformed JSON: " + libraryError);
            }
        }
    }
}

// The files the game ships all take the quick reader, and read the same through it.
TEST(PlainJson, ReadsEveryShippedFileAsTheLibraryDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ls::builtInAssetDir())) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const std::optional<json> quick = ls::readPlainJson(text, ls::kMaxJsonNesting);
        ASSERT_TRUE(quick) << "left to the library";
        EXPECT_TRUE(same(*quick, json::parse(text)));
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
