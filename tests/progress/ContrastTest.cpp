#include <gtest/gtest.h>

#include "support/BuildPaths.h"
#include "support/RunCommand.h"

namespace {

// Every text of every window, measured from the pixels of the real game's screenshots at the four
// window shapes: its letters against their ring, or against what is behind them, reach 4.5 to 1
// (3 to 1 from 24 px on), and none is set under 12 px at 800 x 600. The script plays the game in
// windows of its own: nothing the sanitizers watch is in it, so their build leaves it out.
TEST(InterfaceContrast, EveryTextReadsAgainstWhatIsBehindItAtEveryWindowShape) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "measured in the plain build";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "measured in the plain build";
#endif
#endif
    const auto r =
        testing_support::runCommand(testing_support::sourceDir() + "/scripts/check-contrast --binary " +
                                    testing_support::longshotBinary());
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
