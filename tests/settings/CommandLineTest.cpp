/*
 * Feeds argument lists to ls::parseCommandLine and reads the ls::ParseResult that comes back:
 * options on success, an error text on refusal. The first test is about values, such as numbers
 * that are not finite or out of range, and the second about combinations, where an option is sound
 * by itself but means nothing in the chosen mode. Both work from tables, so a new rule is normally
 * a new row. The parser gets plain strings, and the files they name, such as j.txt or f.png, are
 * not created here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

namespace {

// Values that reach a float-to-int conversion or an int product further in are refused here.
TEST(CommandLine, RefusesNumbersThatCannotBeUsed) {
    // Each row is an option and one bad value. 2147483647 fits an int but is far over the size
    // limit, 16385 is one over it, and 1e30 is finite yet beyond what an int can hold. The --drag
    // rows put the bad number in the start point, the end point and each axis, so checking only
    // the first pair would not pass.
    const std::vector<std::vector<std::string>> bad = {
        {"--tap", "0:nan,10"},      {"--tap", "0:10,inf"},
        {"--tap", "0:-inf,1"},      {"--width", "2147483647"},
        {"--height", "16385"},      {"--width", "63"},
        {"--tap", "0:1e30,10"},     {"--tap", "9223372036854775807:1,1"},
        {"--drag", "0:1,1:inf,2"},  {"--drag", "0:nan,1:2,2"},
        {"--drag", "0:1,1:2,1e30"},
    };
    for (const auto& args : bad) {
        const ls::ParseResult r = ls::parseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0] << " " << args[1];
        // The error must name the option, so that a user who gave several knows which one to
        // correct; the rest of the wording is left open here.
        EXPECT_NE(r.error.find(args[0]), std::string::npos) << r.error;
    }
    // The accepted line sits on the edge: 16384 is the largest size let through, where 16385 above
    // is refused. It also shows that fractional tap positions are kept and not rounded.
    const ls::ParseResult good = ls::parseCommandLine({"--width", "16384", "--tap", "3:0.5,1279.5"});
    // This has to be an ASSERT, because the lines below dereference the options, which are empty
    // when parsing failed.
    ASSERT_TRUE(good.options) << good.error;
    EXPECT_EQ(good.options->width, 16384);
    // Exact comparison works because 1279.5 has an exact float representation; a value such as 0.1
    // would need the f suffix on both sides or a tolerance.
    EXPECT_EQ(good.options->taps.at(0).y, 1279.5f);
}

}  // namespace

namespace {

// Every option given where it would be ignored is refused, with the option, the modes it needs
// and the mode it was given in; what works is let through.
TEST(CommandLine, RefusesOptionsTheModeWouldIgnore) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // "" when the line is accepted
    };
    // Rows may give only the start of a message, since it is searched for as a substring; the
    // longer rows also pin the closing part that names the current mode. Position matters for
    // --tool: "--frames 3 --tool change-tree" is refused because --frames comes before it, while
    // in "--tool change-tree --seed 1" the --seed is passed on to the tool and not judged as a
    // game option.
    const Case cases[] = {
        // The headless frames: no autoplay, so nothing of it.
        {{"--headless", "--screenshot", "f.png", "--frames", "2"},
         "--screenshot needs a window (leave out --headless); it cannot go with --headless --frames"},
        {{"--headless", "--frames", "5", "--report", "r.json"},
         "--report needs the headless autoplay (--headless without --frames or --replay); it cannot go with "
         "--headless --frames"},
        {{"--headless", "--frames", "5", "--runs", "2"}, "--runs needs the headless autoplay"},
        {{"--headless", "--tap", "3:10,10"},
         "--tap needs a new game in the window (no --headless, no --replay); "
         "it cannot go with the headless autoplay"},
        {{"--headless", "--full-detail"}, "--full-detail needs a window (leave out --headless)"},
        {{"--headless", "--no-gles"}, "--no-gles needs a window (leave out --headless)"},
        {{"--gles", "--no-gles"}, "--gles and --no-gles ask for opposite things"},
        // The window.
        {{"--report", "r.json", "--runs", "2"},
         "--runs needs the headless autoplay (--headless without "
         "--frames or --replay); it cannot go with the window"},
        {{"--report", "r.json"}, "--report needs the headless autoplay"},
        {{"--physics-trace", "t.bin"},
         "--physics-trace needs a new headless game (--headless, not --replay); it cannot go with the "
         "window"},
        {{"--headless", "--replay", "j.txt", "--physics-trace", "t.bin"},
         "--physics-trace needs a new headless game"},
        {{"--screenshot", "f.png"}, "--screenshot needs --frames N (1 or more) in the window"},
        {{"--screenshot", "f.png", "--frames", "0"}, "--screenshot needs --frames N (1 or more)"},
        // Replays: the journal decides.
        {{"--replay", "j.txt", "--seed", "2"},
         "--seed needs a new game (the window or --headless, not --replay); it cannot go with --replay in "
         "the "
         "window"},
        {{"--headless", "--replay", "j.txt", "--runs", "3"},
         "--runs needs the headless autoplay (--headless without --frames or --replay); it cannot go with "
         "--headless --replay"},
        {{"--headless", "--replay", "j.txt", "--screenshot", "f.png"},
         "--screenshot needs a window (leave out --headless); it cannot go with --headless --replay"},
        {{"--replay", "j.txt", "--drag", "1:1,1:2,2"}, "--drag needs a new game in the window"},
        {{"--headless", "--replay", "j.txt", "--shot", "5:a.png"},
         "--shot needs a window (leave out --headless)"},
        {{"--headless", "--frames", "9", "--shot", "5:a.png"}, "--shot needs a window"},
        {{"--shot", "5:a.png", "--screenshot", "b.png", "--frames", "9"},
         "--shot cannot go with --screenshot"},
        {{"--headless", "--key", "3:p"}, "--key needs a new game in the window"},
        {{"--startup"}, "--startup needs the headless autoplay"},
        {{"--headless", "--frames", "9", "--startup"}, "--startup needs the headless autoplay"},
        {{"--headless", "--runs", "2", "--startup"}, "--startup cannot go with --runs"},
        {{"--replay", "j.txt", "--record", "k.txt"}, "--record needs a new game"},
        {{"--replay", "j.txt", "--width", "300"}, "--width needs a new game"},
        {{"--replay", "j.txt", "--settings", "s.json"}, "--settings needs a new game"},
        // Authoring tools play nothing.
        {{"--headless", "--tool", "change-tree", "a", "b", "c"},
         "--headless needs the game or a replay, not --tool; it cannot go with --tool"},
        {{"--save-dir", "d", "--tool", "change-tree"}, "--save-dir needs the game or a replay"},
        {{"--frames", "3", "--tool", "change-tree"}, "--frames needs the window, --headless or a replay"},
        // Accepted.
        {{"--headless", "--runs", "2", "--report", "r.json", "--seed", "7", "--width", "300", "--record",
          "j"},
         ""},
        {{"--headless", "--frames", "5", "--record", "j", "--save-dir", "d", "--physics-trace", "t"}, ""},
        {{"--frames", "3", "--screenshot", "f.png", "--tap", "1:5,5", "--full-detail", "--settings", "s"},
         ""},
        {{"--replay", "j.txt", "--screenshot", "f.png", "--full-detail", "--save-dir", "d"}, ""},
        {{"--replay", "j.txt", "--shot", "5:a.png", "--shot", "9:b.png"}, ""},
        {{"--replay", "j.txt", "--no-gles"}, ""},
        {{"--shot", "5:a.png", "--shot", "9:b.png", "--tap", "1:5,5", "--key", "7:Escape"}, ""},
        {{"--headless", "--replay", "j.txt", "--frames", "50"}, ""},
        {{"--headless", "--startup", "--seed", "3", "--save-dir", "d"}, ""},
        {{"--assets", "a", "--tool", "change-tree", "--seed", "1"}, ""},  // the tool's own arguments
    };
    for (const Case& c : cases) {
        std::string line;
        // Rebuilds the command line as typed, so a failure in this long table shows which row it
        // came from.
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const ls::ParseResult r = ls::parseCommandLine(c.args);
        // An empty error text marks a row that must be accepted. The continue matters: searching
        // for "" succeeds in any string, so the checks below would say nothing about such a row.
        if (!*c.error) {
            EXPECT_TRUE(r.options) << r.error;
            continue;
        }
        EXPECT_FALSE(r.options);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

}  // namespace
