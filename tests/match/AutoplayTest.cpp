#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/RunCommand.h"

namespace {

// The program's exit status and everything it printed.
std::string runProgram(const std::string& args, int& status) {
    const auto r = testing_support::runCommand(testing_support::longshotBinary() + " " + args);
    status = r.exitCode;
    return r.output;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

TEST(Autoplay, ThreeRunsPrintOneLineEachAndReplayBySeed) {
    // Saves go to a folder of the test's own, fresh for each program run.
    const auto saves = std::filesystem::temp_directory_path() / "longshot-autoplay-test";
    const std::string args = "--headless --runs 3 --seed 1 --save-dir " + saves.string();
    std::filesystem::remove_all(saves);
    int status = -1;
    const std::string out = runProgram(args, status);
    EXPECT_EQ(status, 0) << out;
    const std::vector<std::string> got = lines(out);
    // Three runs and the summary.
    ASSERT_EQ(got.size(), 4u) << out;
    const std::regex line(R"(run ([123]): (Superb|Perfect|Impressive|none), (\d+) ft, .*, (\d+\.\d) s)");
    for (size_t i = 0; i < 3; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(got[i], m, line)) << got[i];
        EXPECT_EQ(m[1], std::to_string(i + 1));
        // Every run goes somewhere and takes longer than the kick-off.
        EXPECT_GT(std::stoi(m[3]), 50) << got[i];
        EXPECT_GT(std::stod(m[4]), 3.0) << got[i];
    }
    std::filesystem::remove_all(saves);
    // The same seed plays the same runs; only the memory figure of the summary may differ.
    const std::vector<std::string> again = lines(runProgram(args, status));
    ASSERT_EQ(again.size(), got.size());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i], got[i]);
    std::filesystem::remove_all(saves);
}

}  // namespace
