#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/Autoplay.h"
#include "menu/UIMenuWindow.h"
#include "platform/prefs/SqlitePreferences.h"
#include "progress/UIController.h"
#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/HeadlessGame.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// The program's exit status and everything it printed.
std::string runProgram(const std::string& args, int& status) {
    const auto r = testing_support::runCommand(testing_support::longshotBinary() + " " + args);
    status = r.exitCode;
    return r.output;
}

std::vector<nlohmann::json> readReport(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    // The header line first, then the runs and the summary.
    std::string header;
    std::getline(in, header);
    EXPECT_TRUE(nlohmann::json::parse(header).value("header", false)) << header;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

struct Saved {
    int gold, level, record, adsNum, adsTime;
};
Saved readSave(const fs::path& dir) {
    ls::SqlitePreferences prefs(dir);
    return {prefs.getInt("Gold"), prefs.getInt("Lv"), prefs.getInt("recordDir"), prefs.getInt("adsNum"),
            prefs.getInt("adsTime")};
}

// The main scene's prices of balls 6 to 16.
constexpr int kBallPrices[] = {3000,   5500,   10000,  19000,  36000,  67000,
                               125000, 230000, 430000, 800000, 1500000};

// Two sessions of complete runs on one save: every run's line adds up with the one before, the
// save holds what the last line says, and the second session goes on from there.
TEST(AutoplaySession, RunsAddUpInTheSaveAndASecondSessionContinues) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-session-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path report = dir / "report.jsonl";
    fs::create_directories(dir);
    const std::string args =
        "--headless --seed 7 --save-dir " + dir.string() + " --report " + report.string();

    int status = -1;
    const std::string out = runProgram(args + " --runs 12", status);
    ASSERT_EQ(status, 0) << out;
    std::vector<nlohmann::json> runs = readReport(report);
    ASSERT_EQ(runs.size(), 13u) << out;
    const nlohmann::json summary = runs.back();
    runs.pop_back();
    EXPECT_TRUE(summary["summary"].get<bool>());

    int gold = 500, record = 0, paid = 0;
    std::map<std::string, int> kinds;
    for (size_t i = 0; i < runs.size(); ++i) {
        const nlohmann::json& r = runs[i];
        SCOPED_TRACE(r.dump());
        EXPECT_TRUE(r["finished"].get<bool>());
        EXPECT_EQ(r["goldAtStart"].get<int>(), gold);
        EXPECT_EQ(r["goldAfter"].get<int>(),
                  gold + r["offerGold"].get<int>() - r["goldSpent"].get<int>() + r["goldPaid"].get<int>());
        // 0.75 gold per ft, tripled now and then: never less than the single amount.
        EXPECT_GE(r["goldPaid"].get<int>(), static_cast<int>(r["distanceFt"].get<int>() * 0.75f) - 1);
        if (r["penalty"].get<bool>()) {
            // The shot's ball rolls on under physics after the settlement has taken the record,
            // so the distance at the claim may differ from it.
            EXPECT_GE(r["record"].get<int>(), record);
            record = r["record"].get<int>();
        } else {
            record = std::max(record, r["distanceFt"].get<int>());
            EXPECT_EQ(r["record"].get<int>(), record);
        }
        // The first run of a fresh install always gains level 1.
        EXPECT_GE(r["level"].get<int>(), 1);
        // The interstitial slots of a fresh install: the 6th and 12th ended run.
        EXPECT_EQ(r["interstitial"].get<bool>(), i == 5 || i == 11);
        // Every rewarded advertisement on screen is named by what it was for.
        ASSERT_EQ(r["rewardedKinds"].size(), r["rewardedAds"].get<size_t>());
        for (const auto& kind : r["rewardedKinds"]) {
            static const std::set<std::string> kKinds = {"tripling", "spin",    "gold offer", "free level",
                                                         "gift",     "offline", "store"};
            EXPECT_TRUE(kKinds.count(kind.get<std::string>())) << kind;
            ++kinds[kind.get<std::string>()];
        }
        gold = r["goldAfter"].get<int>();
        paid += r["goldPaid"].get<int>();
    }
    EXPECT_EQ(summary["goldPaid"].get<int>(), paid);
    EXPECT_EQ(summary["rewardedKinds"], nlohmann::json(kinds));
    EXPECT_FALSE(kinds.empty());
    EXPECT_EQ(summary["gold"].get<int>(), gold);
    const Saved saved = readSave(dir);
    EXPECT_EQ(saved.gold, gold);
    EXPECT_EQ(saved.level, runs.back()["level"].get<int>());
    EXPECT_EQ(saved.record, record);
    EXPECT_EQ(saved.adsNum, 2);
    EXPECT_EQ(saved.adsTime, 0);

    const std::string more = runProgram(args + " --runs 2", status);
    ASSERT_EQ(status, 0) << more;
    const std::vector<nlohmann::json> next = readReport(report);
    ASSERT_EQ(next.size(), 3u) << more;
    // Offline earnings for the seconds between the sessions may come on top, never less.
    EXPECT_GE(next[0]["goldAtStart"].get<int>(), gold);
    EXPECT_GE(next[0]["record"].get<int>(), record);
    EXPECT_EQ(readSave(dir).gold, next[1]["goldAfter"].get<int>());
    EXPECT_EQ(readSave(dir).adsTime, 2);
    fs::remove_all(dir);
}

// Runs that come to rest on a pitch turn into penalty kicks; a goal pays three times the run's
// gold (nine times when the settlement's advertisement triples it again), anything else once.
TEST(AutoplaySession, PenaltiesScoreAboutHalfTheTimeAndAGoalTriplesTheGold) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-penalties-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.jsonl";
    int status = -1;
    const std::string out = runProgram(
        "--headless --runs 200 --seed 3 --save-dir " + dir.string() + " --report " + report.string(), status);
    ASSERT_EQ(status, 0) << out;
    std::vector<nlohmann::json> runs = readReport(report);
    ASSERT_EQ(runs.size(), 201u);
    const nlohmann::json summary = runs.back();
    runs.pop_back();
    int penalties = 0, goals = 0;
    for (const nlohmann::json& r : runs) {
        SCOPED_TRACE(r.dump());
        ASSERT_TRUE(r.contains("penalty") && r.contains("goal"));
        const bool penalty = r["penalty"].get<bool>(), goal = r["goal"].get<bool>();
        EXPECT_TRUE(r["finished"].get<bool>());
        EXPECT_TRUE(penalty || !goal);
        penalties += penalty;
        goals += goal;
        // The report rounds the distance down to whole feet; the pay is taken of the exact one.
        const int ft = r["distanceFt"].get<int>();
        const float times = (goal ? 3.0f : 1.0f) * (r["tripled"].get<bool>() ? 3.0f : 1.0f);
        EXPECT_GE(r["goldPaid"].get<int>(), static_cast<int>(static_cast<float>(ft) * 0.75f * times));
        EXPECT_LE(r["goldPaid"].get<int>(), static_cast<int>(static_cast<float>(ft + 1) * 0.75f * times));
    }
    EXPECT_EQ(summary["penalties"].get<int>(), penalties);
    EXPECT_EQ(summary["goals"].get<int>(), goals);
    EXPECT_GE(penalties, 4);
    EXPECT_GE(goals, 1);
    EXPECT_LT(goals, penalties);
    EXPECT_NE(out.find("summary: 200 runs, " + std::to_string(penalties) + " penalties, " +
                       std::to_string(goals) + " goals"),
              std::string::npos)
        << out;
    fs::remove_all(dir);
}

// With no advertisement ever filled, every gold piece is accounted for by the report: the
// levels bought cost exactly their prices, and the balance is the fresh install's 500 plus every
// payout minus every purchase.
TEST(AutoplaySession, WithoutAdvertisementsTheReportAccountsForEveryGoldPiece) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-nofill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.jsonl";
    const fs::path settings = dir / "settings.json";
    std::ofstream(settings) << R"({"adNetwork": {"fillProbability": 0}})";
    int status = -1;
    const std::string out =
        runProgram("--headless --runs 300 --seed 5 --save-dir " + dir.string() + " --settings " +
                       settings.string() + " --report " + report.string(),
                   status);
    ASSERT_EQ(status, 0) << out;
    std::vector<nlohmann::json> runs = readReport(report);
    ASSERT_EQ(runs.size(), 301u) << out;
    const nlohmann::json summary = runs.back();
    runs.pop_back();

    int64_t payouts = 0, spent = 0, prices = 0;
    int bought = 0;
    // Balls for gold are bought in order, ball i for 3000 x (i - 5).
    int nextBall = 6;
    std::array<int, 3> levels = {1, 1, 1};
    for (const nlohmann::json& r : runs) {
        SCOPED_TRACE(r.dump());
        EXPECT_EQ(r["freeLevels"].get<int>(), 0);
        EXPECT_FALSE(r["tripled"].get<bool>());
        const std::array<int, 3> after = {r["powerLv"].get<int>(), r["bounceLv"].get<int>(),
                                          r["offlineLv"].get<int>()};
        int64_t cost = 0;
        int levelsBought = 0;
        for (int t = 0; t < 3; ++t) {
            ASSERT_GE(after[t], levels[t]);
            for (int l = levels[t]; l < after[t]; ++l) cost += game::UIMenuWindow::GetPrice(l);
            levelsBought += after[t] - levels[t];
        }
        for (int b = 0; b < r["ballsBought"].get<int>(); ++b) cost += kBallPrices[nextBall++ - 6];
        EXPECT_EQ(r["goldSpent"].get<int>(), cost);
        EXPECT_EQ(r["upgradesBought"].get<int>(), levelsBought);
        levels = after;
        prices += cost;
        bought += levelsBought;
        spent += r["goldSpent"].get<int>();
        payouts += r["goldPaid"].get<int>() + r["offerGold"].get<int>();
    }
    EXPECT_GT(bought, 30);
    EXPECT_EQ(summary["upgradesBought"].get<int>(), bought);
    EXPECT_EQ(summary["freeLevels"].get<int>(), 0);
    EXPECT_EQ(summary["goldSpent"].get<int64_t>(), prices);
    EXPECT_EQ(summary["goldSpent"].get<int64_t>(), spent);
    EXPECT_EQ(summary["gold"].get<int64_t>(), 500 + payouts - spent);
    EXPECT_EQ(readSave(dir).gold, 500 + payouts - spent);
    EXPECT_EQ(summary["powerLv"].get<int>(), levels[0]);
    fs::remove_all(dir);
}

// A long seeded session visits the store and the wheel: by its end it owns more than the two free
// items, the save agrees with the report, and every prize on the list lies in its row of the
// table, at an angle inside that row's range.
TEST(AutoplaySession, TheStoreAndTheWheelFillTheCollectionAndPayByTheTable) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.jsonl";
    int status = -1;
    const std::string out = runProgram(
        "--headless --runs 300 --seed 9 --save-dir " + dir.string() + " --report " + report.string(), status);
    ASSERT_EQ(status, 0) << out;
    std::vector<nlohmann::json> runs = readReport(report);
    ASSERT_EQ(runs.size(), 301u);
    const nlohmann::json summary = runs.back();
    runs.pop_back();
    struct Row {
        const char* kind;
        int num, from, to;
    };
    const Row table[] = {{"Gold", 43, -20, 20},    {"Gold", 100, 295, 335}, {"Ball", 0, 250, 289},
                         {"Gold", 399, 205, 245},  {"Gold", 566, 25, 65},   {"Gold", 800, 160, 200},
                         {"Gold", 1000, 115, 155}, {"Ball", 0, 70, 110}};
    int spins = 0, bought = 0, owned = 2;
    int64_t spinGold = 0;
    for (const nlohmann::json& r : runs) {
        SCOPED_TRACE(r.dump());
        ASSERT_TRUE(r.contains("ballsOwned") && r.contains("rolesOwned") && r["spins"].is_array());
        // The collection only grows.
        const int now = r["ballsOwned"].get<int>() + r["rolesOwned"].get<int>();
        EXPECT_GE(now, owned);
        owned = now;
        bought += r["ballsBought"].get<int>();
        for (const nlohmann::json& s : r["spins"]) {
            ++spins;
            const std::string kind = s["kind"].get<std::string>();
            const int num = s["num"].get<int>();
            const double angle = s["angle"].get<double>();
            if (kind == "Gold") spinGold += num;
            bool inTable = false;
            for (const Row& row : table)
                for (double a : {angle, angle - 360.0})
                    inTable = inTable || (kind == row.kind && num == row.num && a >= row.from - 0.01 &&
                                          a <= row.to + 0.01);
            EXPECT_TRUE(inTable) << s.dump();
        }
    }
    EXPECT_GT(owned, 2);
    EXPECT_GT(spins, 10);
    EXPECT_GT(bought, 0);
    EXPECT_EQ(summary["spins"].get<int>(), spins);
    EXPECT_EQ(summary["spinGold"].get<int64_t>(), spinGold);
    EXPECT_EQ(summary["ballsBought"].get<int>(), bought);
    EXPECT_EQ(summary["ballsOwned"].get<int>() + summary["rolesOwned"].get<int>(), owned);
    {
        ls::SqlitePreferences prefs(dir);
        int balls = 0, roles = 0;
        for (int i = 0; i < 17; ++i) balls += prefs.getInt("Ball" + std::to_string(i)) == 1;
        for (int i = 0; i < 12; ++i) roles += prefs.getInt("Role" + std::to_string(i)) == 1;
        EXPECT_EQ(balls, summary["ballsOwned"].get<int>());
        EXPECT_EQ(roles, summary["rolesOwned"].get<int>());
        for (int i = 7; i < 12; ++i) EXPECT_NE(prefs.getInt("Role" + std::to_string(i)), 1) << i;
    }
    fs::remove_all(dir);
}

// A run not ended by the limit is a failure, not progress: however far the ball had gone it pays
// nothing and grants no level, its line says why, and the next run starts from a fresh menu.
TEST(AutoplaySession, ACutOffRunPaysNothingAndGrantsNoLevel) {
    testing_support::HeadlessGame g;
    g.prefs().setInt("Lv", 1);
    g.prefs().setInt("Gold", 0);
    // Strong enough to pass the first level's target within the few seconds allowed.
    g.prefs().setInt("PowerLv", 100);
    g.load("0");
    game::Autoplay autoplay(g.host(), g.input(), 1, 0.02);
    autoplay.setRunLimit(5.0);
    const game::RunResult r = autoplay.playRun();
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.cutOff, "not ended 5 game seconds after the kick");
    EXPECT_GT(r.distanceFt, 1000.0f) << "far enough for the settlement's path to grant a level";
    EXPECT_EQ(r.goldPaid, 0);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.record, 0);
    EXPECT_EQ(r.goldAfter, r.goldAtStart + r.offerGold - r.goldSpent);
    EXPECT_EQ(g.prefs().getInt("Lv"), 1);
    ASSERT_TRUE(game::UIController::instance);
    EXPECT_EQ(game::UIController::instance->exp(), 0.0f);

    const nlohmann::json line = nlohmann::json::parse(game::Autoplay::toJson(1, r));
    EXPECT_EQ(line["cutOff"], r.cutOff);
    EXPECT_FALSE(line["finished"].get<bool>());
    EXPECT_NE(game::Autoplay::format(1, r).find("(cut off: not ended 5 game seconds after the kick)"),
              std::string::npos);
}

TEST(AutoplaySession, AReportThatCannotBeWrittenStopsBeforeAnyRun) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-noreport-" + std::to_string(::getpid()));
    int status = -1;
    const std::string out = runProgram(
        "--headless --runs 1 --report /nonexistent/dir/report.jsonl --save-dir " + dir.string(), status);
    fs::remove_all(dir);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("/nonexistent/dir/report.jsonl"), std::string::npos) << out;
    EXPECT_EQ(out.find("run 1"), std::string::npos) << out;
}

// A save that another program keeps locked for longer than the game waits ends the session with
// status 1 before any run is reported as played, and the save keeps what it held before.
TEST(AutoplaySession, ASaveThatStaysLockedEndsTheSessionWithNothingPlayedAsIfSaved) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-locked-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    int status = -1;
    runProgram("--headless --runs 1 --save-dir " + dir.string(), status);
    ASSERT_EQ(status, 0);
    int32_t gold = 0;
    {
        ls::SqlitePreferences saved(dir);
        gold = saved.getInt("Gold");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "progress.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string out = runProgram("--headless --runs 2 --save-dir " + dir.string(), status);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("database is locked"), std::string::npos) << out;
    EXPECT_NE(out.find("the game stops"), std::string::npos) << out;
    EXPECT_EQ(out.find("run 1"), std::string::npos) << out;
    {
        ls::SqlitePreferences saved(dir);
        EXPECT_EQ(saved.getInt("Gold"), gold);
    }
    fs::remove_all(dir);
}

// One game per save folder: a second copy started on the folder of a running one is refused at
// once, naming the folder and the running copy's process, and leaves it playing.
TEST(AutoplaySession, ASecondCopyOnTheSameSaveIsRefusedNamingTheFirst) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-twice-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string binary = testing_support::longshotBinary();
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "100000000", "--save-dir",
              dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The lock file names its holder once the first copy holds it.
    const std::string pid = std::to_string(first) + "\n";
    for (int i = 0; i < 3000 && testing_support::readFile(dir / "progress.lock") != pid; ++i) usleep(10000);
    int status = -1;
    const std::string out = runProgram("--headless --runs 1 --save-dir " + dir.string(), status);
    int firstStatus = 0;
    const bool firstStillRunning = waitpid(first, &firstStatus, WNOHANG) == 0;
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    EXPECT_TRUE(firstStillRunning);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("'" + dir.string() + "' is in use by another copy of the game (process " +
                       std::to_string(first) + ")"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("run 1"), std::string::npos) << out;
    // Killed, the first copy leaves no lock behind.
    runProgram("--headless --runs 1 --save-dir " + dir.string(), status);
    EXPECT_EQ(status, 0);
    fs::remove_all(dir);
}

}  // namespace
