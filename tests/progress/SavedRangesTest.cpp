// Saved values as a hand-edited or damaged store may hold them: each used to overflow a product
// or a conversion, freeze the game in a loop, or be lost without a word.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <variant>

#include "menu/UIMenuWindow.h"
#include "progress/MainSceneFixture.h"
#include "progress/SavedKeys.h"
#include "store/UIEvaluateWinodw.h"

namespace {

using game::UIMenuWindow;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

class SavedRanges : public progress_test::MainScene {
public:
    using MainScene::prefs;
    using MainScene::ui;
    UIMenuWindow& menu() { return *ui().uiMenuWindow(); }
};

TEST_F(SavedRanges, OutOfRangeValuesAreClampedAndTextInNumberKeysReadsAsAbsent) {
    struct Case {
        const char* key;
        std::variant<int32_t, std::string> saved;
        const char* message;  // part of the one line on stderr
        std::function<void(SavedRanges&)> check;
    };
    const Case cases[] = {
        {"Lv", kIntMax, "outside 0 to 1000000",
         [](SavedRanges& t) {
             EXPECT_EQ(t.ui().lv(), game::kMaxLevel);
             EXPECT_EQ(t.ui().maxExp(), game::kMaxLevel * 1000);
         }},
        {"Gold", std::string("5000"), "\"Gold\" holds text",
         [](SavedRanges& t) {
             EXPECT_EQ(t.ui().gold(), 500);
             EXPECT_EQ(t.prefs().getInt("Gold"), 500);
         }},
        {"Gold", -5, "outside 0", [](SavedRanges& t) { EXPECT_EQ(t.ui().gold(), 0); }},
        {"recordDir", -1, "outside 0", [](SavedRanges& t) { EXPECT_EQ(t.ui().recordDir(), 0); }},
        {"PowerLv", std::string("3"), "\"PowerLv\" holds text",
         [](SavedRanges& t) {
             EXPECT_EQ(t.menu().powerLv(), 1);
             EXPECT_EQ(t.prefs().getInt("PowerLv"), 1);
         }},
        {"PowerLv", kIntMax, "outside 1 to 65536",
         [](SavedRanges& t) {
             EXPECT_EQ(t.menu().powerLv(), game::kMaxUpgradeLevel);
             EXPECT_EQ(t.menu().powerValue(), 15 * game::kMaxUpgradeLevel + 85);
         }},
        {"OfflineLv", 70000, "outside 1 to 65536",
         [](SavedRanges& t) {
             EXPECT_EQ(t.menu().offlineLv(), game::kMaxUpgradeLevel);
             EXPECT_EQ(t.menu().offlineValue(), 2147450880);
         }},
        {"BounceLv", kIntMax, "outside 1 to 65536",
         [](SavedRanges& t) { EXPECT_EQ(t.menu().bounceValue(), 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        make();
        if (const auto* i = std::get_if<int32_t>(&c.saved))
            prefs().setInt(c.key, *i);
        else
            prefs().setString(c.key, std::get<std::string>(c.saved));
        testing::internal::CaptureStderr();
        start();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // One line per launch, however often the game reads the key while it starts.
        const std::string line = std::string("saved \"") + c.key + "\"";
        size_t lines = 0;
        for (size_t at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << err;
        c.check(*this);
    }
}

TEST_F(SavedRanges, CountsAtTheTopOfTheRangeStayThere) {
    prefs().setInt("evaluateNum", kIntMax);
    prefs().setInt("powerADSTime", kIntMax);
    prefs().setInt("Gold", kIntMax);
    start();
    game::UIEvaluateWinodw& prompt = *ui().uiEvaluateWinodw();
    prompt.OpenWindow();
    EXPECT_EQ(prompt.evaluateNum(), kIntMax);
    EXPECT_EQ(prefs().getInt("evaluateNum"), kIntMax);
    ui().setLv(kIntMax);
    EXPECT_EQ(ui().maxExp(), kIntMax);
    // Gold for the level, the purchase count at the top: it stays there.
    menu().LevelUp(0);
    EXPECT_EQ(menu().powerLv(), 2);
    EXPECT_EQ(menu().powerADSTime(), 0) << "a count at the top reaches any threshold";
    EXPECT_EQ(UIMenuWindow::OfflineValueOf(kIntMax), kIntMax);
    EXPECT_EQ(UIMenuWindow::PowerValueOf(kIntMax), kIntMax);
}

// The bounce value is the repeated single-precision product of its definition for every level
// where that product still changes the result, and 1 from there on, whatever the level.
TEST(BounceValue, MatchesTheRepeatedProductBitForBit) {
    float x = 0.7f;
    for (int level = 1; level <= 5000; ++level) {
        ASSERT_EQ(UIMenuWindow::BounceValueOf(level), 1.0f - x) << level;
        x *= 0.98f;
    }
    EXPECT_EQ(UIMenuWindow::BounceValueOf(0), 1.0f - 0.7f);
    EXPECT_EQ(UIMenuWindow::BounceValueOf(kIntMax), 1.0f);
}

}  // namespace
