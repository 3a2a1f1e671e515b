#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// The same session scripts/update-golden records. 30 runs pass two interstitials, tripled gold
// and a few records: enough of the game that a change of behaviour shows in the lines.
constexpr const char* kSession = "--headless --runs 30 --seed 7";

using testing_support::readFile;

// The peak memory ends the summary line; it is a measurement, not behaviour.
std::string maskMeasurements(const std::string& out) {
    static const std::regex memory("peak memory [^\n]*");
    return std::regex_replace(out, memory, "peak memory (not compared)");
}

// First line where the two differ, both sides shown, for a failure message one can act on.
std::string firstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "the outputs differ only in line endings";
        if (la != lb || moreA != moreB)
            return "line " + std::to_string(line) + ":\n  golden: " + (moreA ? la : "<end>") +
                   "\n  now:    " + (moreB ? lb : "<end>");
    }
}

// The headless game's output for a seeded session is its behaviour in one text: tuning, timing,
// physics, payouts and saves all show in it. Engine work (speed, memory) must leave it byte for
// byte as it was.
TEST(HeadlessGolden, SeededSessionPrintsExactlyTheRecordedOutput) {
    const fs::path home = fs::temp_directory_path() / ("longshot-golden-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "config");
    fs::create_directories(home / "data");
    const std::string env = "HOME=" + home.string() + " XDG_CONFIG_HOME=" + (home / "config").string() +
                            " XDG_DATA_HOME=" + (home / "data").string() + " ";
    // stdout only: anything the game says on stderr is not part of the recorded output.
    const auto r =
        testing_support::runCommand("(" + env + testing_support::longshotBinary() + " " + kSession +
                                    " --save-dir " + (home / "save").string() + " 2>/dev/null)");
    fs::remove_all(home);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const fs::path goldenFile = fs::path(testing_support::sourceDir()) / "tests/golden/headless-seed7.txt";
    ASSERT_TRUE(fs::exists(goldenFile)) << goldenFile << " is missing; run scripts/update-golden";
    const std::string golden = readFile(goldenFile);
    const std::string now = maskMeasurements(r.output);
    EXPECT_TRUE(now == golden) << "the headless game no longer prints what " << goldenFile << " records, at "
                               << firstDifference(golden, now)
                               << "\nIf the change of behaviour is intended, run scripts/update-golden and "
                                  "commit the new file with the change, after reading its diff.";
}

}  // namespace
