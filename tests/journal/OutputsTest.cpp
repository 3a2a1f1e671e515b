// What the program writes for the person running it (journals, reports, screenshots) never
// replaces the save, its companions, the settings or the journal being replayed; it takes its
// place whole, and a write that fails is an error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/OutputFile.h"
#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

class Outputs : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("longshot-outputs-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    fs::path dir_;
};

TEST_F(Outputs, AGuardedFileIsRefusedByAnyNameAndAnOutputReplacesItsFileOnlyWhenComplete) {
    const fs::path save = dir_ / "progress.db", link = dir_ / "link.db", absent = dir_ / "absent";
    write(save, "saved");
    fs::create_symlink(save, link);
    fs::create_hard_link(save, dir_ / "hard.db");
    const std::vector<std::string> guarded = {save.string(), absent.string()};
    for (const fs::path& target : {save, link, dir_ / "hard.db", dir_ / "." / "absent", absent}) {
        SCOPED_TRACE(target.string());
        EXPECT_THROW(ls::OutputFile(target.string(), guarded), ls::OutputError);
    }
    EXPECT_EQ(readFile(save), "saved");

    const fs::path report = dir_ / "report.txt";
    write(report, "old report");
    {
        ls::OutputFile out(report.string(), guarded);
        out.write("new", 3);
        out.flush();
        // Until the end the old report stays as it was; an output never committed leaves it.
        EXPECT_EQ(readFile(report), "old report");
    }
    EXPECT_EQ(readFile(report), "old report");
    {
        ls::OutputFile out(report.string(), guarded);
        out.write("new report", 10);
        out.commit();
    }
    EXPECT_EQ(readFile(report), "new report");
    // Nothing is left under a temporary name.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        files += entry.is_regular_file() && !entry.is_symlink();
    EXPECT_EQ(files, 3u);  // progress.db, hard.db and report.txt

    // A device is written to directly, and its full disk is an error.
    ls::OutputFile full("/dev/full", guarded);
    full.write("x", 1);
    EXPECT_THROW(full.commit(), ls::OutputError);
}

TEST_F(Outputs, TheProgramRefusesOutputsOverItsOwnFilesAndFailsOnAFullDisk) {
    const fs::path saves = dir_ / "saves", settings = dir_ / "settings.json";
    const std::string game =
        testing_support::longshotBinary() + " --headless --runs 1 --save-dir " + saves.string();
    ASSERT_EQ(testing_support::runCommand(game).exitCode, 0);
    write(settings, "{}\n");
    const fs::path save = saves / "progress.db";
    const std::string saved = readFile(save);
    ASSERT_FALSE(saved.empty());
    struct Case {
        std::string arguments, says;
        bool refused;  // before anything plays, so the save stays as it was
    } cases[] = {
        {" --record " + save.string(), "which the game reads or writes itself", true},
        {" --report " + save.string() + "-wal", "which the game reads or writes itself", true},
        {" --report " + (saves / ".." / "saves" / "progress.db").string(), "which the game reads", true},
        {" --settings " + settings.string() + " --record " + settings.string(), "which the game reads", true},
        {" --report /dev/full", "/dev/full: cannot be written", false},
        {" >/dev/full", "cannot write the standard output", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto r = testing_support::runCommand("{ " + game + c.arguments + "; }");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(readFile(settings), "{}\n");
        if (c.refused) {
            EXPECT_EQ(readFile(save), saved);
        }
    }
}

}  // namespace
