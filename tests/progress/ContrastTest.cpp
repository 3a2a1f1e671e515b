#include <gtest/gtest.h>

#include "support/BuildPaths.h"
#include "support/RunCommand.h"

namespace {

// Every text of the interface and the loading screen, judged against what is drawn behind it
// (or its own outline), passes the contrast rule: 4.5 to 1, or 3 to 1 from 36 px on.
TEST(InterfaceContrast, EveryTextReadsAgainstWhatIsBehindIt) {
    const auto r =
        testing_support::runCommand("python3 " + testing_support::sourceDir() + "/scripts/check-contrast");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
