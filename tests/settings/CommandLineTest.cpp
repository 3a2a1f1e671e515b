/*
 * Checks the limits parseCommandLine sets on window sizes and tap positions: a refused value
 * leaves options empty and the error names the option it belongs to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

namespace {

// Values that reach a float-to-int conversion or an int product further in are refused here.
TEST(CommandLine, RefusesNumbersThatCannotBeUsed) {
    // The sizes 16385 and 63 fall just outside what is allowed; 16384, used below, is the largest
    // accepted width.
    const std::vector<std::vector<std::string>> bad = {
        {"--tap", "0:nan,10"},     {"--tap", "0:10,inf"}, {"--tap", "0:-inf,1"},
        {"--width", "2147483647"}, {"--height", "16385"}, {"--width", "63"},
    };
    for (const auto& args : bad) {
        const ls::ParseResult r = ls::parseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0] << " " << args[1];
        EXPECT_NE(r.error.find(args[0]), std::string::npos) << r.error;
    }
    const ls::ParseResult good = ls::parseCommandLine({"--width", "16384", "--tap", "3:0.5,1279.5"});
    ASSERT_TRUE(good.options) << good.error;
    EXPECT_EQ(good.options->width, 16384);
    // 1279.5 is exact in a float, so comparing for equality is sound.
    EXPECT_EQ(good.options->taps.at(0).y, 1279.5f);
}

}  // namespace
