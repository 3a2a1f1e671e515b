#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;

// A headless game never opens a window, draws a text, decodes a picture or plays a sound, so it
// loads none of the libraries that do, nor the sound servers, display clients and font shapers
// they bring: loading them was a third of its start. The dynamic loader names every library it
// loads, linked or opened later.
TEST(LoadedLibraries, AHeadlessGameLoadsNoneOfTheWindowLibraries) {
    const testing_support::TempDir dir("longshot-libraries");
    ASSERT_FALSE(dir.path().empty());
    const fs::path& tmp = dir.path();

    const auto played =
        runCommand("LD_DEBUG=files '" + testing_support::longshotBinary() +
                   "' --headless --runs 2 --seed 3 --save-dir '" + (tmp / "save").string() + "'");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    ASSERT_NE(played.output.find("summary: 2 runs"), std::string::npos) << played.output;
    // The loader's own lines show that it was listening.
    ASSERT_NE(played.output.find("file=libBulletDynamics"), std::string::npos) << played.output;
    for (const char* library : {"libSDL2-2.0", "libSDL2_ttf", "libSDL2_image", "libSDL2_mixer", "libepoxy",
                                "libfreetype", "libharfbuzz", "libpulse", "libX11", "libwayland"})
        EXPECT_EQ(played.output.find(std::string("file=") + library), std::string::npos) << library;
}

}  // namespace
