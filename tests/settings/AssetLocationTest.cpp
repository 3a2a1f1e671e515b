/*
 * Checks where the program looks for its assets and in which order. Each case builds a small tree
 * in the temp directory, puts a scene file into some of the candidate folders and asks
 * ls::locateAssets which one it takes. The search is described wholly by an ls::AssetSearch, so
 * neither the real environment nor the place of the test program matters. Where nothing is found,
 * ls::assetSearchDescription has to name the places that were tried.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/AssetLocation.h"

namespace {

namespace fs = std::filesystem;

// A throwaway tree with an installed layout (prefix/bin, prefix/share/longshot), a build folder
// beside a checkout's assets, and a folder listed in XDG_DATA_DIRS; each holds the first scene only
// where a case asks for it.
class AssetLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "longshot-assets-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and the
        // name is only final after the call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        for (const char* dir : {"prefix/bin", "build", "xdg/longshot"}) fs::create_directories(root_ / dir);
    }
    void TearDown() override { fs::remove_all(root_); }

    void giveScene(const fs::path& assets) {
        fs::create_directories(assets / "scenes");
        std::ofstream(assets / "scenes" / "0.json") << "{}";
    }
    // Only the program's path is given; no such file is made. From prefix/bin the relative data
    // folder leads to prefix/share/longshot. The XDG list starts with a relative entry, which has
    // to be skipped, and its absolute one stands for xdg/longshot.
    ls::AssetSearch search(const std::string& program) const {
        ls::AssetSearch s;
        s.executable = (root_ / program).string();
        s.dataFromBin = "../share/longshot";
        s.buildDir = (root_ / "build").string();
        s.sourceAssets = (root_ / "checkout/assets").string();
        s.xdgDataDirs = "relative/ignored:" + (root_ / "xdg").string();
        s.xdgDataDirsSet = true;
        return s;
    }

    fs::path root_;
};

TEST_F(AssetLocationTest, EachPlaceIsTakenInItsTurnAndTheCheckoutOnlyByTheBuildFoldersProgram) {
    struct Case {
        const char* what;
        const char* program;
        bool installed, checkout, xdg;
        const char* given;
        const char* expected;  // relative to the tree; "" when nothing is found
    };
    const Case cases[] = {
        {"--assets wins over everything", "prefix/bin/longshot", true, true, true, "mine", "mine"},
        {"installed beside the program", "prefix/bin/longshot", true, true, true, "",
         "prefix/share/longshot"},
        {"installed program never uses the checkout", "prefix/bin/longshot", false, true, false, "", ""},
        {"installed program falls back to XDG", "prefix/bin/longshot", false, true, true, "", "xdg/longshot"},
        {"built program uses the checkout", "build/longshot", false, true, true, "", "checkout/assets"},
        {"built program without a checkout uses XDG", "build/longshot", false, false, true, "",
         "xdg/longshot"},
        {"a copy of the built program elsewhere never uses the checkout", "prefix/longshot", false, true,
         false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has set up one tree already; each case swaps it for an empty one, so that no
        // scene from the case before can be found.
        TearDown();
        SetUp();
        if (c.installed) giveScene(root_ / "prefix/share/longshot");
        if (c.checkout) giveScene(root_ / "checkout/assets");
        if (c.xdg) giveScene(root_ / "xdg/longshot");
        ls::AssetSearch s = search(c.program);
        // This folder is never created, yet it is the expected answer: a folder given by hand is
        // taken without a look for the scene.
        if (*c.given) s.given = (root_ / c.given).string();
        const std::string found = ls::locateAssets(s);
        // Compared as text, so the result must have its ".." resolved:
        // prefix/bin/../share/longshot would not match.
        EXPECT_EQ(found, *c.expected ? (root_ / c.expected).string() : "");
        if (found.empty()) {
            const std::string looked = ls::assetSearchDescription(s);
            EXPECT_NE(looked.find((root_ / "xdg/longshot").string()), std::string::npos) << looked;
            EXPECT_EQ(looked.find("relative/ignored"), std::string::npos) << looked;
        }
    }
}

TEST_F(AssetLocationTest, UnsetOrEmptyDataDirsMeanTheSystemDefaults) {
    // An empty list counts as unset whatever the flag says, so both passes expect the same two
    // folders.
    for (bool set : {false, true}) {
        ls::AssetSearch s = search("prefix/bin/longshot");
        s.xdgDataDirs = "";
        s.xdgDataDirsSet = set;
        const std::string looked = ls::assetSearchDescription(s);
        EXPECT_NE(looked.find("/usr/local/share/longshot, /usr/share/longshot"), std::string::npos) << looked;
    }
}

}  // namespace
