// scripts/report, the balance report: its numbers on a small report whose answers are known,
// several reports side by side, and a report the game itself wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;

// The folder's name holds only the process id, so every test run in one process gets the same
// folder, with whatever an earlier one left in it. Each test therefore writes its inputs anew or
// clears them first; a folder that exists already is no error.
fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() / ("longshot-report-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

using testing_support::readFile;

// The script runs on Debian's python3 with its matplotlib, which scripts/bootstrap installs.
bool haveMatplotlib() {
    // The import makes python exit with 0 only when matplotlib can be loaded; its traceback is
    // dropped to keep a skipped test's log short. The absolute path keeps another python earlier
    // on PATH from answering instead.
    return runCommand("/usr/bin/python3 -c 'import matplotlib' 2>/dev/null").exitCode == 0;
}

// The arguments go into the command line as they are, so one string can carry several reports and
// the -o option, parted by spaces.
testing_support::CommandResult report(const std::string& args) {
    return runCommand(testing_support::sourceDir() + "/scripts/report " + args);
}

// Counts overlapping matches too, since the search goes on one character after the last hit: "aa"
// is found twice in "aaa". The texts counted below cannot overlap themselves, so for them this is
// the plain number of occurrences.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Thirty runs of a minute each, starting at level 1: levels 2, 3 and 5 come at runs 3, 5 and 10,
// purchases stop after run 5, and nothing happens from run 11 on: a wall of 20 runs. Flights take
// 20 s in the first ten minutes and 50 s after, penalties stop after run 6, and the last run is
// cut off.
fs::path knownReport(const fs::path& dir) {
    const fs::path file = dir / "known.jsonl";
    std::ofstream out(file);
    out << nlohmann::json{{"header", true},
                          {"seed", 9},
                          {"startLevel", 1},
                          {"policy", {{"spending", "cheapest"}}}}
        << "\n";
    // The level after each of the first ten runs; the table has no entry beyond them, so later
    // runs stay at level 5. A level counts as reached at its first run here: 2 at run 3, 3 at run
    // 5, 5 at run 10. At a minute a run, the run's number is also the minutes played.
    const int levels[] = {1, 1, 2, 2, 3, 3, 3, 4, 4, 5};
    for (int run = 1; run <= 30; ++run) {
        const int level = run <= 10 ? levels[run - 1] : 5;
        // The expected figures follow from these fields over 30 runs and 30 minutes. An
        // interstitial every third run makes 10, or 20 an hour; one rewarded advertisement a run
        // makes 60 an hour. Penalties in 6 runs are 20%, goals in 3 are 10%, and a bird in every
        // odd run gives 15 / 30 = 0.50. Only runs 1 and 2 fly 800 ft; the other 28 fly 1500 ft,
        // but run 30 is not finished, so the bucket from 1200 to 1600 ft holds 27 of 29 finished
        // runs, 93.10%. Changing a value here means working out the lines below again.
        out << nlohmann::json{{"run", run},
                              {"distanceFt", level == 1 ? 800 : 1500},
                              {"record", 1500},
                              {"level", level},
                              {"goldPaid", 100},
                              {"offerGold", 0},
                              {"goldAfter", 500 + run * 10},
                              {"goldSpent", run <= 5 ? 50 : 0},
                              {"upgradesBought", run <= 5 ? 1 : 0},
                              {"powerLv", level},
                              {"bounceLv", level},
                              {"offlineLv", 1},
                              {"interstitial", run % 3 == 0},
                              {"rewardedAds", 1},
                              {"rewardedKinds", {"tripling"}},
                              {"penalty", run <= 6},
                              {"goal", run <= 3},
                              {"birds", run % 2},
                              {"playSeconds", 60.0},
                              {"gameSeconds", run <= 10 ? 20.0 : 50.0},
                              {"finished", run < 30},
                              {"cutOff", run < 30 ? nlohmann::json(nullptr) : nlohmann::json("not ended")}}
            << "\n";
    }
    out << nlohmann::json{{"summary", true}, {"runs", 30}} << "\n";
    // The stream closes as the function returns, so the whole report is on disk before the caller
    // starts the script on it.
    return file;
}

TEST(ReportScript, TheHeadlineNumbersAndTheCompassOfAKnownReport) {
    if (!haveMatplotlib()) GTEST_SKIP() << "python3 with matplotlib is not installed (scripts/bootstrap)";
    const fs::path dir = scratch();
    const fs::path page = dir / "known.html";
    const auto r = report(knownReport(dir).string() + " -o " + page.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string& s = r.output;
    // Each line is looked for anywhere in the output, so their order is not checked and other
    // lines may stand between them. A missing one does not stop the loop: one run of the test
    // shows all that differ, each with the full output.
    for (const char* line : {
             "policy: spending: cheapest",
             "minutes of play: 30.0",
             "level 2: run 3, 3.0 min",
             "level 3: run 5, 5.0 min",
             "level 5: run 10, 10.0 min",
             "level 10: -",
             "gold earned per minute: 100.0",
             "interstitials per hour: 20.0",
             "rewarded advertisements per hour: 60.0",
             "runs with a penalty: 20%",
             "runs with a goal: 10%",
             "birds per run: 0.50",
             "[ok] a level-1 kick falls short of 1000 ft: longest 800 ft over 2 runs at level 1 with power 1",
             "[ok] level 5 within 30 min: after 10.0 min (run 10)",
             "[MISS] level 10 within 120 min: not within 30.0 min",
             "[MISS] no wall (20 runs without a purchase or a level): longest stretch 20 runs",
             "[ok] no runaway (10 levels in 10 runs in a row): longest streak 1 runs",
             "tripling per hour: 60.0",
             "[MISS] no run cut off: 1 cut off, the first run 30: not ended",
             "[ok] level 50 no sooner than 10 h (no runaway): not within 30.0 min",
             "[ok] after the first hour a level at least every 60 runs (no wall): longest stretch 0 runs",
             "[MISS] median flight between 15 and 45 s in every band of play: 10 min to 20 min: 50.0 s; "
             "20 min to 30 min: 50.0 s",
             "[ok] 99th percentile of the flight under 90 s: 50.0 s",
             "[MISS] penalties in at least 5% of the runs in every band up to 24 h: 10 min to 20 min: 0.0%; "
             "20 min to 30 min: 0.0%",
             "[ok] at least one free spin every 20 runs: one every 6.0 runs",
             "[MISS] no 400-ft bucket holds more than 1.5% of the finished runs: the fullest, 1200 to 1600 "
             "ft, holds 93.10%",
         })
        EXPECT_NE(s.find(line), std::string::npos) << "missing \"" << line << "\" in\n" << s;
    // One self-contained page: every chart inside it, nothing fetched.
    const std::string html = readFile(page);
    // Each chart is embedded as a base64 PNG, so counting the data prefix counts the charts; a
    // chart dropped or added in the script changes this number.
    EXPECT_EQ(count(html, "src=\"data:image/png;base64,"), 11u);
    EXPECT_EQ(html.find("src=\"http"), std::string::npos);
    // The compass: a check a row, where it fails in the report's cell.
    EXPECT_NE(
        html.find("<tr><th>no wall (20 runs without a purchase or a level)</th><td class=\"miss\">MISS: "
                  "longest stretch 20 runs</td></tr>"),
        std::string::npos);
}

TEST(ReportScript, SeveralReportsShareTheChartsAndTheTable) {
    if (!haveMatplotlib()) GTEST_SKIP() << "python3 with matplotlib is not installed (scripts/bootstrap)";
    const fs::path dir = scratch();
    const fs::path known = knownReport(dir), copy = dir / "tuned.jsonl";
    // The same bytes under another name: the label of a report comes from its file name and seed,
    // so the two differ only in "known" and "tuned". Overwriting is needed because a copy left in
    // the folder, as when the test is repeated in one process, would otherwise make copy_file
    // throw.
    fs::copy_file(known, copy, fs::copy_options::overwrite_existing);
    const fs::path page = dir / "both.html";
    const auto r = report(known.string() + " " + copy.string() + " -o " + page.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("known (seed 9): "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tuned (seed 9): "), std::string::npos) << r.output;
    const std::string html = readFile(page);
    // Both in the tables' heads, and the charts are the same eleven; the policy they share is shown once.
    EXPECT_NE(html.find("<th>known (seed 9)</th><th>tuned (seed 9)</th>"), std::string::npos);
    // Two reports still give eleven pictures, not 22, which shows that they are drawn into the
    // same charts.
    EXPECT_EQ(count(html, "src=\"data:image/png;base64,"), 11u);
    EXPECT_EQ(count(html, "spending: cheapest"), 1u);
}

TEST(ReportScript, AReportOfTheGameItselfRenders) {
    if (!haveMatplotlib()) GTEST_SKIP() << "python3 with matplotlib is not installed (scripts/bootstrap)";
    const fs::path dir = scratch();
    const fs::path saves = dir / "saves", file = dir / "game.jsonl", page = dir / "game.html";
    // Saves left by an earlier pass would let the game carry on from them instead of starting new,
    // and the six runs would not be the same each time.
    fs::remove_all(saves);
    const auto game =
        runCommand(testing_support::longshotBinary() + " --headless --runs 6 --seed 2 --save-dir " +
                   saves.string() + " --report " + file.string());
    // The script's input is the file this command writes, so a failed game ends the test here,
    // with the game's own output, and not later as a puzzling script error.
    ASSERT_EQ(game.exitCode, 0) << game.output;
    const auto r = report(file.string() + " -o " + page.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("runs: 6"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("kick: start at a random moment"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ad network: fill 1.0, viewer watch"), std::string::npos) << r.output;
    // The game's reports know the balls and characters owned: their chart is there too, and the
    // store's check.
    EXPECT_EQ(count(readFile(page), "src=\"data:image/png;base64,"), 12u);
    EXPECT_NE(r.output.find("something new in the store until at least 20 h"), std::string::npos) << r.output;
}

TEST(ReportScript, ADamagedReportIsRefusedByLine) {
    if (!haveMatplotlib()) GTEST_SKIP() << "python3 with matplotlib is not installed (scripts/bootstrap)";
    const fs::path dir = scratch();
    const fs::path bad = dir / "bad.jsonl";
    std::ofstream(bad) << "{\"run\": 1, \"level\": 1}\n{\"run\": 2,\n";
    const auto r = report(bad.string() + " -o " + (dir / "bad.html").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(bad.string() + ":2: not a JSON line"), std::string::npos) << r.output;
    // No test writes this file, so even a shared folder does not hold it. The script must end with
    // 1 and name it, just as for a damaged report.
    const auto none = report((dir / "missing.jsonl").string());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("missing.jsonl"), std::string::npos) << none.output;
}

}  // namespace
