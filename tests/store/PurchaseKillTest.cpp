// A purchase is saved whole or not at all. The game is killed the moment one write of the
// purchase has reached the file; the save left behind must hold the progress from before it.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "menu/UIMenuWindow.h"
#include "platform/prefs/SqlitePreferences.h"
#include "store/StoreFixture.h"

namespace store_test {
namespace {

// The key whose write ends the process, as a kill right after it would.
std::string dieAfter;

int endProcessAfterWrite(unsigned type, void*, void* statement, void*) {
    if (type != SQLITE_TRACE_PROFILE || dieAfter.empty()) return 0;
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    const bool hit =
        sql && std::strstr(sql, "INSERT INTO kv") && std::strstr(sql, ("'" + dieAfter + "'").c_str());
    sqlite3_free(sql);
    if (hit) _exit(9);
    return 0;
}

int watchWrites(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, endProcessAfterWrite, nullptr);
    return SQLITE_OK;
}

struct KillCase {
    const char* name;
    bool ball;  // buying ball 6 in the store; otherwise the first power level in the menu
    const char* dieAfter;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class PurchaseKill : public Store, public testing::WithParamInterface<KillCase> {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "longshot-purchase-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

constexpr int kGoldBefore = 50000;

TEST_P(PurchaseKill, AKillAfterAnyWriteOfAPurchaseKeepsTheSaveFromBeforeIt) {
    const KillCase& c = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchWrites));
        options.saveDir = dir_.string();
        prefs().setInt("Gold", kGoldBefore);
        start();
        dieAfter = c.dieAfter;
        if (c.ball) {
            store().OpenWindow();
            store().OpenBall();
            store().ChangeBall(6);
            store().BuyBall();
        } else {
            window<game::UIMenuWindow>("ImgMenuWindow").LevelUp(0);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 9: the write was reached and the process ended there.
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the purchase never wrote \"" << c.dieAfter << "\"";

    ls::SqlitePreferences saved(dir_);
    EXPECT_EQ(saved.getInt("Gold"), kGoldBefore);
    if (c.ball) {
        EXPECT_FALSE(saved.hasKey("Ball6"));
        EXPECT_EQ(saved.getInt("curBall"), 0);
    } else {
        EXPECT_EQ(saved.getInt("PowerLv"), 1);
        EXPECT_EQ(saved.getInt("powerADSTime"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Store, PurchaseKill,
                         testing::Values(KillCase{"UpgradeAfterTheGold", false, "Gold"},
                                         KillCase{"UpgradeAfterTheLevel", false, "PowerLv"},
                                         KillCase{"UpgradeAfterItsCounter", false, "powerADSTime"},
                                         KillCase{"BallAfterTheGold", true, "Gold"},
                                         KillCase{"BallAfterOwningIt", true, "Ball6"},
                                         KillCase{"BallAfterSelectingIt", true, "curBall"}),
                         [](const testing::TestParamInfo<KillCase>& info) { return info.param.name; });

}  // namespace
}  // namespace store_test
