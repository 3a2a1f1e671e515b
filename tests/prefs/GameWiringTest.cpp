/*
 * Checks where a game's preferences end up: in the default data directory, in a directory given
 * through the options, or nowhere on disk for a headless game without one. Each check writes
 * through one game, lets it be destroyed, then looks at the file or opens another game on the same
 * place.
 */
#include <gtest/gtest.h>

#include "game/Game.h"
#include "platform/prefs/PreferencesStore.h"
#include "prefs/TempHome.h"
#include "support/HeadlessGame.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::HeadlessOptions;

class GameSaves : public prefs_test::TempHome {};

TEST_F(GameSaves, TheGameSavesInTheDataDirectoryUnlessToldOtherwise) {
    const prefs_test::fs::path defaultDb = root_ / "data" / "longshot" / "progress.db";
    {
        // The scope ends the game before the raw query opens its database.
        game::Game g;
        EXPECT_EQ(g.host().services().get<ls::PreferencesStore>(), &g.prefs());
        g.prefs().setInt("Gold", 750);
    }
    EXPECT_EQ(prefs_test::rawQuery(defaultDb, "SELECT v FROM kv WHERE k = 'Gold'"), "750");

    game::GameOptions options;
    options.saveDir = saveDir().string();
    {
        game::Game g(options);
        EXPECT_FALSE(g.prefs().hasKey("Gold"));
        g.prefs().setInt("Lv", 3);
    }
    game::Game again(options);
    EXPECT_EQ(again.prefs().getInt("Lv"), 3);
}

TEST_F(GameSaves, TheHeadlessFixtureLeavesNothingOnDiskUnlessGivenADirectory) {
    {
        HeadlessGame game;
        EXPECT_EQ(game.host().services().get<ls::PreferencesStore>(), &game.prefs());
        game.prefs().setInt("Gold", 1);
    }
    EXPECT_FALSE(prefs_test::fs::exists(root_ / "data"));
    EXPECT_FALSE(prefs_test::fs::exists(root_ / "home"));
    // A second game without a directory shares nothing with the first.
    EXPECT_FALSE(HeadlessGame().prefs().hasKey("Gold"));

    HeadlessOptions options;
    options.saveDir = saveDir().string();
    // The temporary game is gone at the end of this statement, so the next one can only get the 2
    // from disk.
    HeadlessGame(options).prefs().setInt("Gold", 2);
    EXPECT_EQ(HeadlessGame(options).prefs().getInt("Gold"), 2);
}

}  // namespace
