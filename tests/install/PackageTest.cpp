#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;

std::string shellQuoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The .deb a player would install, unpacked into a temporary root as dpkg would lay it out, plays
// from there: the program finds the assets the package brought, and no others.
TEST(Package, UnpackedDebPlaysARunWithItsOwnAssetsAndNeverTheBuildTrees) {
    const testing_support::TempDir dir("longshot-package");
    ASSERT_FALSE(dir.path().empty());
    const fs::path& tmp = dir.path();

    const auto made =
        runCommand("cd " + shellQuoted(tmp) + " && " + shellQuoted(testing_support::cpackCommand()) +
                   " -G DEB -B " + shellQuoted(tmp / "out") + " --config " +
                   shellQuoted(fs::path(testing_support::buildDir()) / "CPackConfig.cmake"));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(tmp / "out"))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << made.output;

    // dpkg-shlibdeps found the libraries the program links, and the hand-listed runtime needs
    // are there too.
    const auto depends = runCommand("dpkg-deb -f " + shellQuoted(deb) + " Depends");
    ASSERT_EQ(depends.exitCode, 0) << depends.output;
    for (const char* package : {"libsdl2-2.0-0", "libsdl2-mixer", "libsdl2-ttf", "libepoxy0", "libsqlite3-0",
                                "libbullet", "fonts-dejavu-core"})
        EXPECT_NE(depends.output.find(package), std::string::npos) << package << " in " << depends.output;

    const fs::path root = tmp / "root";
    const auto unpacked = runCommand("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(root));
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
    for (const char* file :
         {"usr/bin/longshot", "usr/share/longshot/scenes/0.json",
          "usr/share/applications/com.example.Longshot.desktop",
          "usr/share/metainfo/com.example.Longshot.metainfo.xml",
          "usr/share/icons/hicolor/256x256/apps/com.example.Longshot.png", "usr/share/man/man6/longshot.6"})
        EXPECT_TRUE(fs::exists(root / file)) << file;

    // A private home and no system data folders: only the unpacked tree is within reach.
    const std::string env = "cd " + shellQuoted(tmp) + " && env HOME=" + shellQuoted(tmp / "home") +
                            " XDG_DATA_HOME=" + shellQuoted(tmp / "home/data") +
                            " XDG_CONFIG_HOME=" + shellQuoted(tmp / "home/config") +
                            " XDG_DATA_DIRS=" + shellQuoted(tmp / "none") + " ";
    const auto played = runCommand(env + shellQuoted(root / "usr/bin/longshot") + " --headless --runs 1");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("summary: 1 runs"), std::string::npos) << played.output;

    // Without the packaged assets the program says where it looked instead of finding the
    // checkout it was built from.
    fs::rename(root / "usr/share/longshot", tmp / "moved");
    const auto lost = runCommand(env + shellQuoted(root / "usr/bin/longshot") + " --headless --frames 1");
    EXPECT_EQ(lost.exitCode, 1) << lost.output;
    EXPECT_NE(lost.output.find((root / "usr/share/longshot").string()), std::string::npos) << lost.output;
    EXPECT_EQ(lost.output.find(testing_support::sourceDir()), std::string::npos) << lost.output;
}

}  // namespace
