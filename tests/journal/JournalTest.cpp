// Journals of play: the text format line by line, and the program recording and replaying
// headless sessions (the window's own journal is tested with the window tests).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/Journal.h"
#include "platform/app/JournalSession.h"
#include "platform/prefs/SqlitePreferences.h"
#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// Gives an empty folder named after this process and `name`, so test programs running at the same
// time do not share files. Calling it again with the same name wipes what the earlier call left
// there, so a second caller needs a name of its own unless it means to start over.
fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("longshot-journal-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

using testing_support::readFile;

// The stream is a temporary that closes at the end of the statement, so the whole text is written
// before a game started afterwards reads it. Binary mode keeps the bytes as they are.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A small journal as the writer makes it.
std::string sampleJournal() {
    const fs::path file = scratch("sample") / "j.txt";
    ls::JournalHeader h;
    h.build = "0.1.0";
    h.content = "0123456789abcdef";
    h.seed = 3;
    h.settings = R"({"adNetwork":{"seed":1}})";
    h.screenWidth = 720;
    h.screenHeight = 1280;
    h.windowWidth = 360;
    h.windowHeight = 640;
    h.drawableWidth = 720;
    h.drawableHeight = 1280;
    h.simulatedViewer = false;
    h.clock = {2026, 12, 24, 0, 26, 17};
    h.save = {{"Gold", 500}, {"odd \"key\"", std::string("two words\n")}};
    h.seedCheck = 0xdeadbeef;
    h.startCheck = 0x12;
    {
        // The inner block ends the writer's life before readFile opens the same file, so nothing
        // the writer may still hold is missing from the returned text.
        ls::JournalWriter w(file.string());
        w.writeHeader(h);
        ls::JournalFrame f;
        f.index = 1;
        // A sixtieth has no exact decimal form. It is written as 0.016666666666666666, and fewer
        // digits could read back as a neighbouring double.
        f.length = 1.0 / 60.0;
        f.check = 0xabc;
        w.writeFrame(f);
        // The frame object is reused, so frame 2 also carries the check 0xabc; its number, length
        // and events are what differ.
        f.index = 2;
        f.length = 0.1;
        using K = ls::JournalEvent::Kind;
        f.events = {{K::Down, 10, 20}, {K::Move, 11, 21, -3}, {K::Up, 11, 21},
                    {K::Focus, 0},     {K::Focus, 2},         {K::Resize, 360, 640, 720, 1280}};
        ls::JournalEvent escape{K::Key};
        escape.text = "escape";
        ls::JournalEvent clock{K::Clock};
        clock.clock = {2026, 12, 24, 0, 26, 18};
        ls::JournalEvent ad{K::Ad};
        ad.text = "rewarded closed";
        // Order matters here: after the six events above, the clock, the advertisement and the key
        // become events 6, 7 and 8, and the read-back test looks them up by those places.
        f.events.push_back(clock);
        f.events.push_back(ad);
        f.events.push_back(escape);
        w.writeFrame(f);
    }
    return readFile(file);
}

TEST(JournalFormat, WhatIsWrittenReadsBackExactly) {
    const ls::Journal j = ls::parseJournal(sampleJournal(), "j.txt");
    EXPECT_FALSE(j.cutShort);
    EXPECT_EQ(j.header.seed, 3u);
    EXPECT_EQ(j.header.settings, R"({"adNetwork":{"seed":1}})");
    EXPECT_EQ(j.header.windowWidth, 360);
    EXPECT_EQ(j.header.drawableHeight, 1280);
    EXPECT_FALSE(j.header.simulatedViewer);
    EXPECT_EQ(j.header.clock, (ls::LocalDateTime{2026, 12, 24, 0, 26, 17}));
    ASSERT_EQ(j.header.save.size(), 2u);
    // std::get throws when the value came back as the other type, so this checks that a number
    // stayed a number as well as its amount.
    EXPECT_EQ(std::get<int32_t>(j.header.save.at("Gold")), 500);
    EXPECT_EQ(std::get<std::string>(j.header.save.at("odd \"key\"")), "two words\n");
    EXPECT_EQ(j.header.seedCheck, 0xdeadbeefu);
    ASSERT_EQ(j.frames.size(), 2u);
    // Frame lengths come back to the bit, or a replay would drift.
    EXPECT_EQ(j.frames[0].length, 1.0 / 60.0);
    EXPECT_EQ(j.frames[1].length, 0.1);
    EXPECT_EQ(j.frames[0].check, 0xabcu);
    ASSERT_EQ(j.frames[1].events.size(), 9u);
    EXPECT_EQ(ls::formatEvent(j.frames[1].events[1]), "move 11 21 -3");
    EXPECT_EQ(ls::formatEvent(j.frames[1].events[4]), "focus minimised");
    EXPECT_EQ(ls::formatEvent(j.frames[1].events[6]), "clock 2026-12-24 00:26:18");
    EXPECT_EQ(j.frames[1].events[7].text, "rewarded closed");
    EXPECT_EQ(ls::formatEvent(j.frames[1].events[8]), "key escape");
    EXPECT_EQ(j.frames[1].line, 15);
}

// Each key and button the journal names comes back from its line as the press it was, and keys
// the game leaves to its finger (arrows) or repeats of a held key are not kept.
TEST(JournalEvents, KeysTheGameReadsGoThroughTheJournalAndBack) {
    for (const char* name : ls::kJournalKeys) {
        SCOPED_TRACE(name);
        ls::JournalFrame f;
        ls::JournalEvent j{ls::JournalEvent::Kind::Key};
        j.text = name;
        f.events.push_back(j);
        // A key gives exactly one SDL event, the press, with no release after it.
        const std::vector<SDL_Event> sdl = ls::sdlEventsOf(f, 1);
        ASSERT_EQ(sdl.size(), 1u);
        ls::JournalEvent back;
        ASSERT_TRUE(ls::journalEventOf(sdl[0], back));
        EXPECT_EQ(ls::formatEvent(back), std::string("key ") + name);
    }
    // The event starts zeroed, so its repeat count is 0 and the refusal below can only come from
    // the key itself.
    SDL_Event arrow{};
    arrow.type = SDL_KEYDOWN;
    arrow.key.keysym.sym = SDLK_LEFT;
    ls::JournalEvent out;
    EXPECT_FALSE(ls::journalEventOf(arrow, out));
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.sym = SDLK_ESCAPE;
    held.key.repeat = 1;
    EXPECT_FALSE(ls::journalEventOf(held, out));
    // Only the repeat count changes between the two calls, which shows that it alone made the held
    // key be left out.
    held.key.repeat = 0;
    EXPECT_TRUE(ls::journalEventOf(held, out));
}

// Every damaged line is refused with its number and what is wrong with it.
TEST(JournalFormat, ADamagedLineIsRefusedByNumber) {
    const std::string good = sampleJournal();
    std::vector<std::string> lines;
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    struct Case {
        int line;  // 1-based; replaced by `text`
        // `says` need only occur somewhere in the message. `text` is a std::string so that it can
        // hold a zero byte: the seed case passes the length 8 because a plain literal would end
        // after "seed 3".
        std::string text, says;
    } cases[] = {
        {1, "longshot journal 2", "version 2"},
        {1, "golf journal 1", "not a Longshot journal"},
        {4, "seed three", "seed must be a whole number"},
        {4, "sed 3", "\"seed\" line"},
        {6, "screen 720", "\"screen\" line has 3 words"},
        {7, "window 360 640 720 0", "in points, then in pixels"},
        {8, "viewer nobody", "\"simulated\" or \"player\""},
        {9, "driver autoplay 0", "autoplay RUNS"},
        {10, "clock 2026-13-01 00:00:00", "YYYY-MM-DD"},
        {11, "save Gold 500", "save \"KEY\""},
        {11, "save \"Gold\" 5000000000", "save \"KEY\""},
        {13, "start 1", "\"start\" line"},
        {14, "1 0.016 zz", "its number, its length"},
        {14, "2 0.016 0", "frame 2 follows frame 0"},
        {15, "2 0.1 0; hop 1 2", "cannot read the event \"hop 1 2\""},
        {15, "2 0.1 0; down 1", "cannot read the event \"down 1\""},
        // Numbers that parse but that the game must never see, and text that must not reach the
        // message raw.
        {1, "longshot journal 99999999999999", "version 99999999999999;"},
        {2, "build 1\r", "carriage return (CRLF line endings)"},
        {4, std::string("seed 3\0x", 8), "not \"3\\x00x\""},
        {6, "screen 720 2000000000", "pixels from 1 to 16384"},
        {10, "clock 99999-01-01 00:00:00", "YYYY-MM-DD"},
        {11, "save \"Gold\" 3e999", "save \"KEY\""},
        {14, "1 inf 0", "frame 1 lasts \"inf\" seconds"},
        {14, "1 nan 0", "frame 1 lasts \"nan\" seconds"},
        {14, "1 1e308 0", "a frame lasts from 0 to 1 s"},
        {15, "2 0.1 0; size 0 0 0 0", "cannot read the event \"size 0 0 0 0\""},
        {15, "2 0.1 0; down 1 2000000000", "out of range"},
        {15, "2 0.1 0; key q", "cannot read the event \"key q\""},
        {15, "2 0.1 0; focus away", "cannot read the event \"focus away\""},
    };
    for (const Case& c : cases) {
        // Each case starts from the undamaged lines, so it holds one fault and the reported number
        // can only be that line's.
        std::vector<std::string> edited = lines;
        edited[static_cast<size_t>(c.line - 1)] = c.text;
        std::string text;
        for (const auto& l : edited) text += l + "\n";
        try {
            ls::parseJournal(text, "j.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ls::JournalError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so the message
            // has to begin with, for example, "j.txt:14: ".
            EXPECT_EQ(what.rfind("j.txt:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(JournalFormat, AJournalCutShortKeepsItsWholeFramesOnly) {
    const std::string good = sampleJournal();
    // Killed in the middle of the last frame's line.
    const ls::Journal cut = ls::parseJournal(good.substr(0, good.size() - 10), "j.txt");
    // The 10 characters removed are "ey escape" and the newline, so frame 2's line now ends in ";
    // k". The frame is dropped whole, with the eight events that were still readable.
    EXPECT_TRUE(cut.cutShort);
    EXPECT_EQ(cut.frames.size(), 1u);
    // Killed right after a line: nothing is missing.
    const std::string firstFrame = good.substr(0, good.rfind('\n', good.size() - 2) + 1);
    // The search starts at size() - 2 to step over the final newline, so it finds the one ending
    // frame 1's line; the + 1 keeps that newline in the text.
    const ls::Journal whole = ls::parseJournal(firstFrame, "j.txt");
    EXPECT_FALSE(whole.cutShort);
    EXPECT_EQ(whole.frames.size(), 1u);
    // Killed before the header was written out: nothing to replay.
    EXPECT_THROW(ls::parseJournal(good.substr(0, 60), "j.txt"), ls::JournalError);
}

// The arguments are joined into the command unquoted, so a path passed here must not contain
// spaces.
testing_support::CommandResult run(const std::string& args) {
    return testing_support::runCommand(testing_support::longshotBinary() + " " + args);
}

ls::SqlitePreferences::Entries saved(const fs::path& dir) { return ls::SqlitePreferences(dir).entries(); }

// A headless session recorded on a save that already had progress replays from a fresh folder
// to the same saved progress, key for key; edits and damage are refused by line.
class HeadlessJournal : public testing::Test {
protected:
    // Records once for all the tests of the suite. The first run, with another seed and no
    // journal, only earns progress, so that the recorded run starts from a store with gold and its
    // header has save lines to restore and to edit.
    static void SetUpTestSuite() {
        dir_ = new fs::path(scratch("headless"));
        const fs::path rec = *dir_ / "rec";
        auto first = run("--headless --runs 1 --seed 4 --save-dir " + rec.string());
        ASSERT_EQ(first.exitCode, 0) << first.output;
        auto recorded = run("--headless --runs 2 --seed 3 --save-dir " + rec.string() + " --record " +
                            journal().string());
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    }
    static void TearDownTestSuite() { delete dir_; }
    static fs::path journal() { return *dir_ / "j.txt"; }
    // Set before anything calls journal(), which reads through it. The tests share the recording
    // and only read it; what they write goes to names of their own (replay, edited.txt, cut.txt),
    // so their order does not matter.
    static fs::path* dir_;
};
fs::path* HeadlessJournal::dir_ = nullptr;

TEST_F(HeadlessJournal, ReplaysFromAFreshFolderToTheSameSavedProgress) {
    const auto rec = saved(*dir_ / "rec");
    ASSERT_GT(std::get<int32_t>(rec.at("Gold")), 0);
    // Used by both replays below: the first finds it missing and fills it, and the progress it
    // leaves is the reason the second must be refused.
    const fs::path out = *dir_ / "replay";
    auto r = run("--headless --replay " + journal().string() + " --save-dir " + out.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("played as recorded"), std::string::npos) << r.output;
    EXPECT_EQ(saved(out), rec);
    // A replay never goes over progress.
    r = run("--headless --replay " + journal().string() + " --save-dir " + out.string());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("fresh save folder"), std::string::npos) << r.output;
}

TEST_F(HeadlessJournal, EditedLinesAreRefusedWithTheirNumber) {
    const std::string text = readFile(journal());
    auto lineAt = [&](size_t at) {
        return 1 + static_cast<int>(
                       std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    // The leading newline ties the match to the start of a line, and the + 1 steps past it so that
    // it is counted.
    auto lineOf = [&](const std::string& start) { return lineAt(text.find("\n" + start) + 1); };
    // Changes the first match only. When `from` is not in the journal, std::string::replace throws
    // and the test fails, so no case can run on an unedited copy.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Frame 100 as recorded (a frame with nothing in it), and the first press of the autoplay.
    const std::string frame100Check = text.substr(text.find("\n100 ") + 5, 29);
    // The 29 characters are the length 0.016666666666666666 (20), a space and the check (8).
    // Finding them with a newline right behind proves that the frame has no events.
    ASSERT_EQ(text.find("\n100 " + frame100Check + "\n"), text.find("\n100 ")) << "frame 100 holds events";
    const size_t down = text.find("; down ");
    ASSERT_NE(down, std::string::npos) << "the autoplay's presses are kept";
    // Starting one past `down` skips the event's own semicolon, so the piece ends before the next
    // event or at the end of the line.
    const std::string firstDown = text.substr(down, text.find_first_of(";\n", down + 1) - down);
    std::string wrongCheck = text;
    const std::string frame100 = "\n100 0.016666666666666666 ";
    // Overwrites the eight digits of the check, with a second value ready in case the recorded
    // check happens to be the first. The edited journal therefore differs whatever was recorded.
    wrongCheck.replace(
        text.find(frame100) + frame100.size(), 8,
        text.substr(text.find(frame100) + frame100.size(), 8) == "0badc0de" ? "0badc0df" : "0badc0de");
    struct Case {
        std::string edited, says;
        // The first five header lines have fixed numbers, but the start line follows as many saves
        // as there were, so later lines are looked up in the unedited text. That works because no
        // edit adds or removes a newline.
        int line;
    } cases[] = {
        {replace("longshot journal 1", "longshot journal 7"), "version 7", 1},
        {replace("\nbuild ", "\nbuild 9"), "recorded by longshot 9", 2},
        {replace("\ncontent ", "\ncontent 0"), "other game content", 3},
        {replace("\nseed 3\n", "\nseed 4\n"), "not the seed this journal was recorded with", 4},
        {replace("\nsettings {", "\nsettings {\"volume\":3,"), "do not read back", 5},
        {replace("\"showSeconds\":5.0", "\"showSeconds\":-1"), "\"adNetwork.showSeconds\" must be", 5},
        // Fewer saved gold than recorded: the game starts elsewhere.
        {replace("\nsave \"Gold\" ", "\nsave \"Gold\" 1"), "does not start as it did", lineOf("start ")},
        // A frame whose advertisement arrived later than the recording says, and one whose state
        // was not the recorded one.
        {replace("; ad interstitial loaded", ""), "delivered \"interstitial loaded\"",
         lineAt(text.find("; ad interstitial loaded"))},
        {wrongCheck, "not where the recording was", lineOf("100 ")},
        // The autoplay's fingers: an event added to a frame, and one moved elsewhere.
        {replace("\n100 " + frame100Check + "\n", "\n100 " + frame100Check + "; down 20 30\n"),
         "the journal was edited or made by another build", lineOf("100 ")},
        {replace(firstDown, "; down 1" + firstDown.substr(7)),
         "the journal was edited or made by another build", lineAt(text.find(firstDown))},
    };
    for (const Case& c : cases) {
        const fs::path edited = *dir_ / "edited.txt";
        writeFile(edited, c.edited);
        const auto r = run("--headless --replay " + edited.string());
        // A refused journal ends the program with 1, while options that do not go together end it
        // with 2, as the last test expects.
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(edited.string() + ":" + std::to_string(c.line) + ": "), std::string::npos)
            << c.says << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST_F(HeadlessJournal, AJournalCutShortReplaysToItsLastWholeFrame) {
    const std::string text = readFile(journal());
    const ls::Journal whole = ls::readJournal(journal().string());
    // Killed halfway through frame 700's line.
    const size_t at = text.find("\n700 ");
    const fs::path cut = *dir_ / "cut.txt";
    // Keeps the newline, "700 " and three characters of the frame's length, so 699 whole frames
    // are left and the replay counts its total from those.
    writeFile(cut, text.substr(0, at + 8));
    const auto r = run("--headless --replay " + cut.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("replay: 699 of 699 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("cut short"), std::string::npos) << r.output;
    // --frames stops early; a player journal could not be asked for more than it has.
    const auto some = run("--headless --replay " + journal().string() + " --frames 50");
    // The total stays that of the whole journal, read here through the library, although only 50
    // frames are played.
    EXPECT_NE(some.output.find("replay: 50 of " + std::to_string(whole.frames.size())), std::string::npos)
        << some.output;
}

TEST(JournalProgram, ReplayTakesNothingTheJournalDecides) {
    // This test writes no j.txt: the refusal has to come from the options alone. Each entry
    // carries a value so that the option itself is well formed.
    for (const char* extra : {"--seed 2", "--settings x.json", "--runs 3", "--width 300", "--record x.txt"}) {
        const auto r = run(std::string("--headless --replay j.txt ") + extra);
        EXPECT_EQ(r.exitCode, 2) << extra;
        // Cuts the entry at its first space, so "--seed 2" is looked for as "--seed needs ".
        EXPECT_NE(r.output.find(std::string(extra).substr(0, std::string(extra).find(' ')) + " needs "),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("; it cannot go with --headless --replay"), std::string::npos) << r.output;
    }
}

}  // namespace
