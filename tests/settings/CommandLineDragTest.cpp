/*
 * Checks how parseCommandLine reads a --drag value: a frame number, then x,y pairs in pixels, all
 * separated by colons. A bad value gives no options and an error naming the option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

namespace {

TEST(CommandLineDrag, AFrameAndTwoOrMorePixelsMakeADrag) {
    const auto r = ls::parseCommandLine({"--drag", "700:360,250:400.5,300:290,705"});
    ASSERT_TRUE(r.options) << r.error;
    ASSERT_EQ(r.options->drags.size(), 1u);
    const auto& d = r.options->drags[0];
    EXPECT_EQ(d.frame, 700);
    const std::vector<std::pair<float, float>> expected = {{360, 250}, {400.5f, 300}, {290, 705}};
    EXPECT_EQ(d.points, expected);

    // In order: a single point, no point, a frame that is no number, a negative frame, a pair
    // without its y, an empty pair and a trailing colon.
    for (const char* bad :
         {"700:360,250", "700", "x:1,2:3,4", "-1:1,2:3,4", "700:1,2:3", "700:1,2::3,4", "700:1,2:3,4:"}) {
        SCOPED_TRACE(bad);
        const auto b = ls::parseCommandLine({"--drag", bad});
        EXPECT_FALSE(b.options);
        EXPECT_NE(b.error.find("--drag"), std::string::npos) << b.error;
    }
    EXPECT_FALSE(ls::parseCommandLine({"--drag"}).options);
}

}  // namespace
