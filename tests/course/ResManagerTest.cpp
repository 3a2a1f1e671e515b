/*
 * Checks the catalogues of ground, effect, ball and role templates: that the shipped content is
 * complete, that asking again loads nothing more, and that a missing file costs only its own
 * entry. Catalogues are reached through a host's resources, so the tests create a game first and
 * read the templates through it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "course/ResManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Resources.h"
#include "support/HeadlessGame.h"

namespace course_tests {
namespace {

using game::ResManager;

TEST(ResManager, ShippedCatalogueIsCompleteAndLoadsOnce) {
    testing_support::HeadlessGame g;
    ls::Resources& res = ls::Assets::of(g.host()).resources();
    for (const ls::Node* t : ResManager::theGround(res)) EXPECT_NE(t, nullptr);
    for (const ls::Node* t : ResManager::effects(res)) EXPECT_NE(t, nullptr);
    for (const ls::Node* t : ResManager::ballMode(res)) EXPECT_NE(t, nullptr);
    for (const ls::Node* t : ResManager::roleMode(res)) EXPECT_NE(t, nullptr);
    // Taken once all four catalogues are filled, so any later rise would mean that a template was
    // loaded again.
    const size_t loaded = res.templatesLoaded();
    const ls::Node* first = ResManager::effects(res)[0];
    EXPECT_EQ(ResManager::effects(res)[0], first);
    EXPECT_EQ(ResManager::theGround(res).size(), 4u);
    EXPECT_EQ(res.templatesLoaded(), loaded);
}

TEST(ResManager, EveryKickerHasTheToeBoneAndTheKick) {
    testing_support::HeadlessGame g;
    for (const ls::Node* role : ResManager::roleMode(ls::Assets::of(g.host()).resources())) {
        ASSERT_NE(role, nullptr);
        // The checks work on a clone, so the shared template stays as it was loaded.
        auto copy = role->clone();
        EXPECT_NE(copy->findLastActive("Bip001 R Toe0"), nullptr) << role->name();
        auto* animator = copy->get<ls::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->triggers.contains("Kick"));
    }
}

// A catalogue in a throw-away asset folder with one effect missing.
TEST(ResManager, MissingFileLeavesAnEmptyEntryAndANewHostLoadsAfresh) {
    const auto dir = std::filesystem::temp_directory_path() / "longshot-resmanager-test";
    // Clears what an interrupted earlier run may have left, so the folder holds only the files
    // written below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "resources" / "Effects");
    for (int i = 0; i < 10; ++i) {
        if (i == 5) continue;
        std::ofstream(dir / "resources" / "Effects" / (std::to_string(i) + ".json"))
            << R"({"name": "Effect)" << i << R"("})";
    }
    {
        game::GameOptions opts;
        opts.assetDir = dir.string();
        opts.inMemoryPrefs = true;
        game::Game g(opts);
        const auto& effects = ResManager::effects(ls::Assets::of(g.host()).resources());
        EXPECT_EQ(effects.size(), 10u);
        EXPECT_EQ(effects[5], nullptr);
        ASSERT_NE(effects[4], nullptr);
        // Entries follow the file numbers: the gap at 5 stays an empty slot and shifts no
        // neighbour.
        EXPECT_EQ(effects[4]->name(), "Effect4");
    }
    // The shipped content through a new host: nothing of the old one is handed out.
    testing_support::HeadlessGame shipped;
    EXPECT_NE(ResManager::effects(ls::Assets::of(shipped.host()).resources())[5], nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace course_tests
