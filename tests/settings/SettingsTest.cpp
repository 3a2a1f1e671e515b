/*
 * Tests how settings are found, parsed, defaulted, saved and turned into a store address. Tests
 * that touch the disk use the SettingsFiles fixture, which points HOME and XDG_CONFIG_HOME into a
 * temporary directory, so loadSettings("") reads a file the test controls and not the player's
 * own. The others pass text straight to parseSettings, with "my.json" serving only as the name
 * shown in messages. Two policies run side by side: a bad value in the app or ad settings throws
 * SettingsError, while a bad sound, window or gles value costs one warning and falls back to its
 * default.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/app/Settings.h"

namespace {

namespace fs = std::filesystem;
using ls::Settings;
using ls::SettingsError;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before set() runs, because the pointer from getenv may
    // stop being valid once the variable changes. The name is kept as a bare pointer, so it must
    // outlive the object; the callers here pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // A variable that was unset at the start leaves old_ empty, so it is unset again here and not
    // left as an empty string.
    ~ScopedEnv() { set(old_); }

private:
    // Unset and empty are different states: nullopt removes the variable, while "" sets it to an
    // empty value. DefaultLocationFollowsXdgRules relies on being able to produce both.
    void set(const std::optional<std::string>& v) {
        if (v) {
            setenv(name_, v->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// A private HOME and XDG_CONFIG_HOME for every test.
class SettingsFiles : public testing::Test {
protected:
    // Only the paths are set; neither "home" nor "config" is created. A test that writes no file
    // therefore starts with no settings at all.
    SettingsFiles()
        : dir_(makeDir()),
          home_("HOME", (dir_ / "home").string()),
          config_("XDG_CONFIG_HOME", (dir_ / "config").string()) {}
    ~SettingsFiles() override { fs::remove_all(dir_); }

    // Takes a path relative to the private directory, makes its parent folders and replaces an
    // existing file. The temporary stream closes at the end of its statement, so the text is on
    // disk before the path is returned.
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p.string();
    }
    std::string defaultFile() const { return (dir_ / "config/longshot/settings.json").string(); }
    const fs::path& dir() const { return dir_; }

private:
    static fs::path makeDir() {
        std::string tmpl = (fs::temp_directory_path() / "longshot-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer it is given, which is why tmpl is a
        // non-const string passed by data(). It also creates the directory under a unique name, so
        // test processes running at the same time do not share files.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        return tmpl;
    }
    // Must stay declared before home_ and config_: members are initialised in declaration order,
    // and both of those build their values from dir_.
    fs::path dir_;
    ScopedEnv home_;
    ScopedEnv config_;
};

// The message of the SettingsError that `load` throws, or a note that it threw none.
template <class F>
std::string errorOf(F load) {
    // Only SettingsError is caught. Another exception type goes on to the test framework and fails
    // the test, so a library exception leaking out of the loader cannot pass for a proper settings
    // error.
    try {
        load();
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(SettingsFiles, NoFileGivesTheBuiltInDefaults) {
    // An empty name asks for the default location. A missing file there is no error, unlike a
    // missing file that was named, which NamedFileMustExist covers.
    const Settings s = ls::loadSettings("");
    EXPECT_EQ(s.appId, "longshot-app-0001");
    EXPECT_FALSE(s.bannerAdUnitId.empty());
    EXPECT_FALSE(s.interstitialAdUnitId.empty());
    EXPECT_FALSE(s.rewardedAdUnitId.empty());
    EXPECT_EQ(s.packageId, "com.longshot.game");
    EXPECT_EQ(s.storeWebAddress, "");
    EXPECT_EQ(s.adNetwork.loadDelaySeconds, 2.0);
    EXPECT_EQ(s.adNetwork.fillProbability, 1.0);
    EXPECT_EQ(s.adNetwork.showSeconds, 5.0);
    EXPECT_EQ(s.adNetwork.headlessUser, ls::AdUserPolicy::Watch);
    EXPECT_EQ(s.adNetwork.watchProbability, 0.7);
    EXPECT_EQ(s.adNetwork.seed, 1u);
}

TEST_F(SettingsFiles, DefaultFileOverridesEveryKey) {
    // Each value differs from the built-in default that the test above pins, so a key the loader
    // failed to read would show up as its default.
    write("config/longshot/settings.json", R"({
        "appId": "app~1", "bannerAdUnitId": "b/1", "interstitialAdUnitId": "i/1",
        "rewardedAdUnitId": "r/1", "packageId": "org.example.kick",
        "storeWebAddress": "https://store.example.com/apps/{id}",
        "adNetwork": {"loadDelaySeconds": 0.5, "fillProbability": 0.25, "showSeconds": 3,
                      "headlessUser": "random", "watchProbability": 0.1, "seed": 42}
    })");
    const Settings s = ls::loadSettings("");
    EXPECT_EQ(s.source, defaultFile());
    EXPECT_EQ(s.appId, "app~1");
    EXPECT_EQ(s.bannerAdUnitId, "b/1");
    EXPECT_EQ(s.interstitialAdUnitId, "i/1");
    EXPECT_EQ(s.rewardedAdUnitId, "r/1");
    EXPECT_EQ(s.packageId, "org.example.kick");
    EXPECT_EQ(s.storeWebAddress, "https://store.example.com/apps/{id}");
    EXPECT_EQ(s.adNetwork.loadDelaySeconds, 0.5);
    EXPECT_EQ(s.adNetwork.fillProbability, 0.25);
    EXPECT_EQ(s.adNetwork.showSeconds, 3.0);
    EXPECT_EQ(s.adNetwork.headlessUser, ls::AdUserPolicy::Random);
    EXPECT_EQ(s.adNetwork.watchProbability, 0.1);
    EXPECT_EQ(s.adNetwork.seed, 42u);
}

TEST_F(SettingsFiles, CommandLineFileWinsAndKeepsDefaultsForAbsentKeys) {
    // This decoy sits in the default location. If the two files were merged, packageId would come
    // out as "com.from.default"; the check below expects the built-in name, so a named file
    // replaces the default one entirely.
    write("config/longshot/settings.json", R"({"packageId": "com.from.default"})");
    const std::string file = write("elsewhere.json", R"({"adNetwork": {"headlessUser": "skip"}})");
    const Settings s = ls::loadSettings(file);
    EXPECT_EQ(s.adNetwork.headlessUser, ls::AdUserPolicy::Skip);
    EXPECT_EQ(s.adNetwork.showSeconds, 5.0);
    EXPECT_EQ(s.packageId, "com.longshot.game");
}

TEST_F(SettingsFiles, NamedFileMustExist) {
    const std::string missing = (dir() / "nope.json").string();
    EXPECT_EQ(errorOf([&] { ls::loadSettings(missing); }), missing + ": no such settings file");
    EXPECT_NE(errorOf([&] { ls::loadSettings(dir().string()); }).find("is a directory"), std::string::npos);
}

TEST_F(SettingsFiles, DefaultLocationFollowsXdgRules) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // Only an absolute XDG_CONFIG_HOME counts. Empty, relative and unset all lead to .config under
    // HOME: with "relative/cfg" and /home/u the result is /home/u/.config/longshot/settings.json.
    for (const Case& c : {Case{"/cfg", "/home/u", "/cfg/longshot/settings.json"},
                          Case{"", "/home/u", "/home/u/.config/longshot/settings.json"},
                          Case{"relative/cfg", "/home/u", "/home/u/.config/longshot/settings.json"},
                          Case{std::nullopt, "/home/u", "/home/u/.config/longshot/settings.json"}}) {
        // These cover the fixture's own values for one pass of the loop and put them back at its
        // end, so the rows do not affect one another.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ls::defaultSettingsPath(), c.expected)
            << c.xdg.value_or("(unset)") << " / " << c.home.value_or("(unset)");
    }
    // Without a usable HOME the account's home directory gives the place, as it does for saves.
    for (const std::optional<std::string>& unusable :
         {std::optional<std::string>(), std::optional<std::string>("relative")}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv home("HOME", unusable);
        // The account's home directory differs between machines, so only the shape of the path is
        // checked: absolute, and ending in .config/longshot/ plus a file name.
        const std::filesystem::path fallback = ls::defaultSettingsPath();
        EXPECT_TRUE(fallback.is_absolute()) << fallback;
        EXPECT_EQ(fallback.parent_path().filename(), "longshot");
        EXPECT_EQ(fallback.parent_path().parent_path().filename(), ".config");
    }
}

TEST_F(SettingsFiles, MalformedJsonNamesTheFileAndThePlace) {
    const std::string file = write("bad.json", "{\n  \"appId\": \"x\",\n  oops\n}");
    const std::string message = errorOf([&] { ls::loadSettings(file); });
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text. The same idiom is used in the tests below.
    EXPECT_EQ(message.rfind(file + ": not valid JSON", 0), 0u) << message;
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_NE(errorOf([&] { ls::loadSettings(write("empty.json", "")); }).find("not valid JSON"),
              std::string::npos);
}

struct WrongValue {
    const char* json;
    const char* message;  // after "<file>: "
};

TEST(SettingsValues, WrongTypesAndRangesNameKeyAndExpectation) {
    // Each message has the same parts: the key, with a dotted path for nested ones, what was
    // expected, and the value found, printed as JSON. Strings therefore keep their quotes, which
    // tells the text "2" from the number 2.
    const WrongValue cases[] = {
        {R"([1, 2])", "must hold a JSON object of settings, not an array"},
        {R"({"appId": 5})", R"("appId" must be a non-empty string, not 5)"},
        {R"({"rewardedAdUnitId": ""})", R"("rewardedAdUnitId" must be a non-empty string, not "")"},
        {R"({"packageId": null})", R"("packageId" must be a string, not null)"},
        {R"({"storeWebAddress": "file:///{id}"})",
         R"("storeWebAddress" must be empty or an http or https web address holding {id}, not "file:///{id}")"},
        {R"({"storeWebAddress": "https://store.example.com/"})",
         R"("storeWebAddress" must be empty or an http or https web address holding {id}, not "https://store.example.com/")"},
        {R"({"adNetwork": [1]})", R"("adNetwork" must be an object, not [1])"},
        {R"({"adNetwork": {"loadDelaySeconds": "2"}})",
         R"("adNetwork.loadDelaySeconds" must be a number of seconds from 0 to 3600, not "2")"},
        {R"({"adNetwork": {"showSeconds": -1}})",
         R"("adNetwork.showSeconds" must be a number of seconds from 0 to 3600, not -1)"},
        {R"({"adNetwork": {"fillProbability": 1.5}})",
         R"("adNetwork.fillProbability" must be a number from 0 to 1, not 1.5)"},
        {R"({"adNetwork": {"watchProbability": true}})",
         R"("adNetwork.watchProbability" must be a number from 0 to 1, not true)"},
        {R"({"adNetwork": {"headlessUser": "sometimes"}})",
         R"("adNetwork.headlessUser" must be one of "watch", "skip", "random", not "sometimes")"},
        {R"({"adNetwork": {"seed": -3}})", R"("adNetwork.seed" must be a whole number of 0 or more, not -3)"},
        {R"({"adNetwork": {"seed": 1.5}})",
         R"("adNetwork.seed" must be a whole number of 0 or more, not 1.5)"},
    };
    for (const WrongValue& c : cases) {
        EXPECT_EQ(errorOf([&] { ls::parseSettings(c.json, "my.json"); }),
                  std::string("my.json: ") + c.message)
            << c.json;
    }
}

// Values the JSON library itself cannot hold: they used to escape as its own exception text, or
// crash the process by recursion.
TEST(SettingsValues, HostileValuesAreErrorsNamingTheFile) {
    // The brackets are balanced, so depth alone is what is wrong with this text: 50,000 levels
    // against a limit of 256.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // 3e308 is well-formed JSON but above the largest double, about 1.8e308. In the duplicate row
    // the -5 is out of range and the 1 is fine, so a check of the surviving value alone would miss
    // the mistake.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"adNetwork": {"showSeconds": 3e308}})", "my.json: not valid JSON: "},
        // The first of two equal keys would look accepted, while the library keeps the last.
        {R"({"adNetwork": {"showSeconds": -5, "showSeconds": 1}})",
         "my.json: the key \"showSeconds\" appears twice in one object"},
        {R"({"appId": )" + deep + "}", "my.json: not valid JSON: nests deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf([&] { ls::parseSettings(c.first, "my.json"); });
        EXPECT_EQ(error.rfind(c.second, 0), 0u) << error;
        EXPECT_LT(error.size(), 200u) << "the value is not dumped into the message";
    }
}

TEST(SettingsValues, UnknownKeysAreOneWarningLineAndNotFatal) {
    testing::internal::CaptureStderr();
    const Settings s = ls::parseSettings(
        R"({"appid": "typo", "packageId": "com.a.b", "adNetwork": {"fill": 0.5, "seed": 9}})", "my.json");
    const std::string err = testing::internal::GetCapturedStderr();
    // The names come out sorted and not in file order: "appid" stands first in the text, yet
    // "adNetwork.fill" leads the line.
    EXPECT_EQ(err, "longshot: warning: my.json: unknown settings ignored: \"adNetwork.fill\", \"appid\"\n");
    EXPECT_EQ(s.packageId, "com.a.b");
    EXPECT_EQ(s.adNetwork.seed, 9u);
    // Key names are case-sensitive, so the misspelt "appid" must leave appId at its default.
    EXPECT_EQ(s.appId, Settings{}.appId);
}

TEST(SettingsValues, AnUnknownKeyIsShownCutAndEscaped) {
    testing::internal::CaptureStderr();
    // The first key is 100,000 letters long and is cut to 60, with the dots after the closing
    // quote. The second holds a control character once parsed, which must be printed as its escape
    // and not sent raw to the terminal.
    ls::parseSettings("{\"" + std::string(100000, 'k') + "\": 1, \"a\\u0007b\": 2}", "my.json");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "longshot: warning: my.json: unknown settings ignored: \"a\\u0007b\", \"" +
                       std::string(60, 'k') + "\"...\n");
}

TEST(DesktopSettings, SoundWindowAndGlesAreRead) {
    const Settings s = ls::parseSettings(R"({
        "sound": {"master": 70, "music": 0, "effects": 100},
        "window": {"x": -1200, "y": 40, "width": 540, "height": 960, "fullscreen": true},
        "gles": true})",
                                         "my.json");
    EXPECT_EQ(s.desktop.sound, (ls::SoundLevels{70, 0, 100}));
    // The leading true has no key in the JSON: the reader sets it when position and size are all
    // given. The negative x is a legal place, such as on a monitor to the left of the main one.
    EXPECT_EQ(s.desktop.window, (ls::WindowPlacement{true, -1200, 40, 540, 960, true}));
    EXPECT_TRUE(s.desktop.gles);
    // Not part of what a journal keeps.
    EXPECT_EQ(ls::settingsToJson(s), ls::settingsToJson(Settings{}));
}

// The game writes these keys and the player may edit them: a value it cannot use costs that
// value alone, with one line saying so, and never the start of the game.
TEST(DesktopSettings, UnusableValuesFallBackToTheirDefaults) {
    const ls::DesktopSettings defaults;
    struct Case {
        const char* json;
        const char* warning;  // after "longshot: warning: my.json: "; "" for none
        ls::DesktopSettings expected;
    };
    // Starts from the defaults and applies one change, so a row states only what should differ
    // from them.
    auto with = [&](auto change) {
        ls::DesktopSettings d;
        change(d);
        return d;
    };
    // The rows show how far a fault spreads. A bad "master" leaves "music": 40 in force, and an
    // unusable x of 1e9 still keeps the size 300 by 500, though the window no longer counts as
    // placed. 18446744073709551615 is the largest unsigned 64-bit number, which would become -1 if
    // it were forced into a signed one. Rows with an empty warning must also be silent.
    const Case cases[] = {
        {R"({"sound": {"master": "loud", "music": 40}})",
         R"("sound.master" must be a whole number from 0 to 100, not "loud"; its default is used)",
         with([](auto& d) { d.sound.music = 40; })},
        {R"({"sound": {"effects": 101}})", R"("sound.effects" must be a whole number from 0 to 100, not 101)",
         defaults},
        {R"({"sound": {"music": -1}})", R"("sound.music" must be a whole number from 0 to 100, not -1)",
         defaults},
        {R"({"sound": {"music": 55.5}})", R"("sound.music" must be a whole number from 0 to 100, not 55.5)",
         defaults},
        {R"({"sound": {"music": 18446744073709551615}})", R"("sound.music" must be a whole number)",
         defaults},
        {R"({"sound": 7})", R"("sound" must be an object, not 7)", defaults},
        {R"({"window": [1, 2]})", R"("window" must be an object, not [1,2])", defaults},
        {R"({"window": {"width": 10, "height": 700}})",
         R"("window.width" must be a whole number from 64 to 16384, not 10)", defaults},
        {R"({"window": {"x": 1e9, "y": 5, "width": 300, "height": 500}})",
         R"("window.x" must be a whole number)",
         with([](auto& d) { d.window.width = 300, d.window.height = 500; })},
        // Half a position or a size places nothing.
        {R"({"window": {"x": 30, "height": 700, "fullscreen": false}})", "", defaults},
        {R"({"window": {"fullscreen": "yes"}})", R"("window.fullscreen" must be true or false, not "yes")",
         defaults},
        {R"({"gles": 1})", R"("gles" must be true or false, not 1)", defaults},
        {R"({"gles": false, "window": {}, "sound": {}})", "", defaults},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const Settings s = ls::parseSettings(c.json, "my.json");
        const std::string err = testing::internal::GetCapturedStderr();
        SCOPED_TRACE(c.json);
        EXPECT_EQ(s.desktop, c.expected);
        if (*c.warning) {
            EXPECT_EQ(err.rfind(std::string("longshot: warning: my.json: ") + c.warning, 0), 0u) << err;
            // Counting line breaks proves that there was a single warning; the prefix check above
            // would not notice a second one after it.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(SettingsFiles, SavingTheDesktopPartKeepsEverythingElseInTheFile) {
    // The file mixes keys the save must replace, keys it must leave alone and one the program does
    // not know. "gles" is true here and false in the saved struct, so the reload shows which of
    // the two won.
    const std::string file = write("config/longshot/settings.json", R"({
        "packageId": "org.example.kick", "sound": {"master": 10}, "gles": true,
        "adNetwork": {"seed": 42}, "futureKey": [1, 2]})");
    ls::DesktopSettings d;
    d.sound = {60, 30, 90};
    d.window = {true, 15, 25, 500, 900, false};
    d.gles = false;  // the player's choice in the file, never the game's to write
    ASSERT_TRUE(ls::saveDesktopSettings(file, d));
    testing::internal::CaptureStderr();
    const Settings s = ls::loadSettings("");
    // The unknown-key warning is used as evidence: it can appear only if "futureKey" was still in
    // the file after the save.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"futureKey\""), std::string::npos);
    EXPECT_EQ(s.packageId, "org.example.kick");
    EXPECT_EQ(s.adNetwork.seed, 42u);
    EXPECT_EQ(s.desktop.sound, d.sound);
    EXPECT_EQ(s.desktop.window, d.window);
    EXPECT_TRUE(s.desktop.gles);
    // The keys keep their order: the file still reads as the player wrote it.
    std::ifstream in(file);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function and not a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(text.find("packageId"), text.find("futureKey")) << text;

    // A window never placed saves no place; a missing file and its folders are made.
    const std::string fresh = (dir() / "new/dir/settings.json").string();
    // Reading the file back and comparing it with a default struct shows that saving defaults does
    // not turn an unplaced window into a placed one.
    ASSERT_TRUE(ls::saveDesktopSettings(fresh, ls::DesktopSettings{}));
    const Settings back = ls::loadSettings(fresh);
    EXPECT_EQ(back.desktop, ls::DesktopSettings{});
}

TEST_F(SettingsFiles, AFileThatIsNoLongerSettingsIsNotOverwritten) {
    // The three texts fail in different ways: valid JSON that is not an object, an object cut off
    // in the middle, and no JSON at all. In each case the save returns false, warns with the
    // file's name and leaves the content as it was, so a player's half-finished edit is not lost.
    for (const char* text : {"[1, 2]", "{\"appId\": ", "not json"}) {
        const std::string file = write("broken.json", text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ls::saveDesktopSettings(file, ls::DesktopSettings{}));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("longshot: warning: the sound and window settings are not saved: " + file, 0), 0u)
            << err;
        std::ifstream in(file);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
    }
}

TEST(StoreAddress, OnlyReverseDomainNamesMakeAnAddress) {
    struct Case {
        const char* id;
        bool valid;
    };
    // A valid name has at least two parts joined by dots, each starting with an ASCII letter or
    // underscore and going on with letters, digits or underscores. So "Kick2" passes and "9x" does
    // not. The last row holds accented letters as UTF-8 bytes, which are refused too.
    for (const Case& c :
         {Case{"com.example.app", true}, Case{"com.longshot.game", true}, Case{"a.b", true},
          Case{"org.my_studio.Kick2", true}, Case{"_x.y", true}, Case{"com", false}, Case{"", false},
          Case{"com..x", false}, Case{".com.x", false}, Case{"com.x.", false}, Case{"1com.x", false},
          Case{"com.9x", false}, Case{"com/x?y", false}, Case{"com.x;rm", false}, Case{"com.x y", false},
          Case{"com.x&id=evil", false}, Case{"com.\xc3\xa9t\xc3\xa9", false}}) {
        EXPECT_EQ(ls::isReverseDomainName(c.id), c.valid) << c.id;
    }
    Settings s;
    s.packageId = "com.example.app";
    // With no storeWebAddress set, the address takes the market: form.
    EXPECT_EQ(ls::storeAddress(s), "market://details?id=com.example.app");
}

TEST(StoreAddress, BadPackageIdWarnsOnceAndGivesNothing) {
    Settings s;
    s.packageId = "com.x;rm";
    s.source = "my.json";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ls::storeAddress(s), "");
    // The second call is deliberate: it must return the same empty address without adding to the
    // captured text, which is compared in full below. The capture has to begin before the first
    // call, since that is the one that warns.
    EXPECT_EQ(ls::storeAddress(s), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "longshot: warning: packageId \"com.x;rm\" (my.json) is not a reverse-domain name like "
              "\"com.example.game\"; the rating button will not open the store\n");
}

}  // namespace
