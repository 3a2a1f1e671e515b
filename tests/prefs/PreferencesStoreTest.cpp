// The rules every backend shares; each case runs on the in-memory store and on the SQLite file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "prefs/TempHome.h"

namespace {

using ls::PreferencesStore;

// One store implementation under test. `open` gets the test's save directory, which the in-memory
// entry ignores, and `name` becomes the suffix of the test names.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<PreferencesStore>(const prefs_test::fs::path& dir)> open;
};

const Backend kBackends[] = {
    {"Memory", [](const auto&) { return std::make_unique<ls::MemoryPreferences>(); }},
    {"Sqlite", [](const auto& dir) { return std::make_unique<ls::SqlitePreferences>(dir); }},
};

class StoreRules : public prefs_test::TempHome, public ::testing::WithParamInterface<Backend> {
protected:
    // The base class goes first, since the SQLite store opens its file in saveDir().
    void SetUp() override {
        TempHome::SetUp();
        store_ = GetParam().open(saveDir());
    }
    // The reverse of SetUp: the store is closed while the directory's fixture is still up.
    void TearDown() override {
        store_.reset();
        TempHome::TearDown();
    }
    PreferencesStore& store() { return *store_; }

    std::unique_ptr<PreferencesStore> store_;
};

TEST_P(StoreRules, AbsentKeysReadAsTheDefault) {
    EXPECT_FALSE(store().hasKey("Gold"));
    EXPECT_EQ(store().getInt("Gold"), 0);
    EXPECT_EQ(store().getInt("Gold", 500), 500);
    EXPECT_EQ(store().getString("timeDate"), "");
    EXPECT_EQ(store().getString("timeDate", "none"), "none");
    // Reading never creates the key.
    EXPECT_FALSE(store().hasKey("Gold"));
    EXPECT_FALSE(store().hasKey("timeDate"));
}

TEST_P(StoreRules, ValuesComeBackExactly) {
    const int32_t ints[] = {
        0, 1, -1, 500, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int32_t v : ints) {
        store().setInt("Gold", v);
        // The default 77 is not among the values, so a write that was lost or stored as another
        // type shows up.
        EXPECT_EQ(store().getInt("Gold", 77), v);
    }
    // The explicit length 10 keeps the bytes after the embedded NUL, which a plain literal would
    // drop. The last string would break a statement built by pasting values into SQL.
    const std::string strings[] = {
        "",
        "-1234567890123",
        "caf\xc3\xa9 \xe2\x9a\xbd",
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
        "'); DROP TABLE kv; --",
    };
    for (const std::string& s : strings) {
        store().setString("timeDate", s);
        // A default other than "" tells a stored empty string from a missing one.
        EXPECT_EQ(store().getString("timeDate", "default"), s);
    }
    // Keys are text like any other: quotes, the empty key and bytes beyond ASCII are kept apart.
    const std::string keys[] = {"", "Role7", "it's", "\"Ball\"", "k\xc3\xa9y", std::string("a\0b", 3)};
    // All keys are written before any is read, so two keys treated as one would overwrite each
    // other. Adding 10 keeps the first value apart from 0, which getInt gives for an absent key.
    for (size_t i = 0; i < std::size(keys); ++i) store().setInt(keys[i], static_cast<int32_t>(i) + 10);
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_TRUE(store().hasKey(keys[i])) << i;
        EXPECT_EQ(store().getInt(keys[i]), static_cast<int32_t>(i) + 10) << i;
    }
    // A store that cut the key "a\0b" at its NUL would have created "a".
    EXPECT_FALSE(store().hasKey("a"));
}

TEST_P(StoreRules, KeysAreCaseAndSpaceSensitive) {
    store().setInt("Gold", 1);
    store().setInt("gold", 2);
    store().setInt("Gold ", 3);
    EXPECT_EQ(store().getInt("Gold"), 1);
    EXPECT_EQ(store().getInt("gold"), 2);
    EXPECT_EQ(store().getInt("Gold "), 3);
    EXPECT_FALSE(store().hasKey("GOLD"));
}

TEST_P(StoreRules, AWriteReplacesTheValueAndItsType) {
    store().setInt("k", 5);
    store().setString("k", "12");
    // Text never reads as a number, and a number never as text: both give the default.
    EXPECT_TRUE(store().hasKey("k"));
    // "12" would parse as a number, yet the read must give the default -1 and not convert it.
    EXPECT_EQ(store().getInt("k", -1), -1);
    EXPECT_EQ(store().getString("k"), "12");

    store().setInt("k", 12);
    EXPECT_EQ(store().getInt("k", -1), 12);
    EXPECT_EQ(store().getString("k", "default"), "default");

    // An empty string is a value, not an absent key.
    store().setString("k", "");
    EXPECT_TRUE(store().hasKey("k"));
    EXPECT_EQ(store().getString("k", "default"), "");
    EXPECT_EQ(store().getInt("k", 9), 9);
}

// Every TEST_P above runs once for each entry of kBackends, so a new backend only needs an entry
// there to be held to the same rules.
INSTANTIATE_TEST_SUITE_P(Backends, StoreRules, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
