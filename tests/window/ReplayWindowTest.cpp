// A session played in the window with scripted taps, recorded as a journal, and played back
// headless and in the window: the same saved progress, key for key, and the same last picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/prefs/SqlitePreferences.h"
#include "support/BuildPaths.h"
#include "support/Files.h"
#include "window/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// The scripted session in program frames (the loading screen brings the main scene up at the end
// of frame 201): the menu's start area, two taps while the ball flies, the close button of the
// gift offer that comes over the settlement, the settlement's tripling advertisement (the
// simulated viewer of a screenshot run watches it to the end), the claim, and the power card in
// the next menu. A small window, so the software renderer of a test display keeps up.
constexpr int kFrames = 2100;
const char* const kSession =
    "--width 360 --height 640 --frames 2100 --tap 211:180,370 --tap 301:180,250 --tap 361:180,250 "
    "--tap 1250:315,475 --tap 1300:180,217 --tap 1750:180,142 --tap 1950:65,177";

using testing_support::readFile;

TEST(WindowReplay, ARecordedWindowSessionReplaysToTheSameSaveAndPicture) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-replay-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path journal = dir / "session.txt";
    bool noDisplay = false;
    std::string recording = kSession;
    // Both runs draw only the last frame (--shot), which is what a run drawing every frame shows.
    const std::string last = " --shot " + std::to_string(kFrames - 1) + ":";
    recording += " --record " + journal.string() + last + (dir / "rec.png").string() + " --save-dir " +
                 (dir / "rec").string();
    auto rec = window_test::runOnDisplay(recording, noDisplay);
    if (noDisplay) GTEST_SKIP() << "no display: " << rec.output;
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    SCOPED_TRACE("the journal and pictures are in " + dir.string());
    const auto recorded = ls::SqlitePreferences(dir / "rec").entries();
    // The session did what the taps meant: a kick that set a record, a settlement paid three
    // times through a watched advertisement, the claim, and a level of power bought with it.
    ASSERT_GT(std::get<int32_t>(recorded.at("recordDir")), 0);
    const std::string text = readFile(journal);
    EXPECT_NE(text.find("; ad rewarded earned"), std::string::npos);
    EXPECT_EQ(std::get<int32_t>(recorded.at("PowerLv")), 2);

    auto play = window_test::runOnDisplay("--replay " + journal.string() + last + (dir / "rep.png").string() +
                                              " --save-dir " + (dir / "rep").string(),
                                          noDisplay);
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_EQ(ls::SqlitePreferences(dir / "rep").entries(), recorded);
    window_test::Picture a, b;
    ASSERT_TRUE(window_test::loadPicture((dir / "rec.png").string(), a));
    ASSERT_TRUE(window_test::loadPicture((dir / "rep.png").string(), b));
    EXPECT_EQ(a.width, b.width);
    EXPECT_TRUE(a.rgba == b.rgba) << "the last frames differ";

    // Headless, ten times over: every replay ends on the same progress and says the same.
    std::string firstOutput;
    for (int i = 0; i < 10; ++i) {
        const fs::path saves = dir / ("headless" + std::to_string(i));
        auto r = window_test::runCommand(testing_support::longshotBinary() + " --headless --replay " +
                                         journal.string() + " --save-dir " + saves.string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(std::to_string(kFrames) + " of " + std::to_string(kFrames) + " frames"),
                  std::string::npos)
            << r.output;
        if (i == 0) firstOutput = r.output;
        EXPECT_EQ(r.output, firstOutput);
        EXPECT_EQ(ls::SqlitePreferences(saves).entries(), recorded) << "replay " << i;
    }
    // Kept when something failed, for a look at the journal.
    if (!HasFailure()) fs::remove_all(dir);
}

// Keys in the window: P pauses and plays on, Escape in the menu asks "Quit Longshot?" and Enter
// quits, long before the frames asked for, with the moment saved. The journal keeps the keys, and
// its replay pauses, asks and quits at the same frames, ending on the same save.
TEST(WindowReplay, KeysPauseAndQuitAndTheirJournalReplays) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-keys-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path journal = dir / "keys.txt";
    bool noDisplay = false;
    auto rec = window_test::runOnDisplay(
        "--width 360 --height 640 --frames 3000 --key 230:P --key 260:P "
        "--key 280:Escape --key 300:Return --record " +
            journal.string() + " --save-dir " + (dir / "rec").string(),
        noDisplay);
    if (noDisplay) GTEST_SKIP() << "no display: " << rec.output;
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    SCOPED_TRACE("the journal is in " + dir.string());
    const std::string text = readFile(journal);
    for (const char* kept : {"; key p", "; key escape", "; key return"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // The game ended in the frame Enter reached it, not at the 3000 frames asked for.
    EXPECT_EQ(text.find("\n302 "), std::string::npos);
    EXPECT_NE(text.find("\n301 "), std::string::npos);
    const auto recorded = ls::SqlitePreferences(dir / "rec").entries();
    ASSERT_TRUE(recorded.count("timeDate"));

    auto play = window_test::runCommand(testing_support::longshotBinary() + " --headless --replay " +
                                        journal.string() + " --save-dir " + (dir / "rep").string());
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_EQ(ls::SqlitePreferences(dir / "rep").entries(), recorded);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
