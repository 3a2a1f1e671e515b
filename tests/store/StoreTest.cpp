// The store on the real main scene: ownership and selection, the grids' pictures, previews with
// their models on the pitch, advertisement grants, buying, tabs and drag paging, driven through
// the scene's own bindings where a player would press.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/UIGetRardWindow.h"
#include "platform/tween/TweenSystem.h"
#include "store/StoreFixture.h"

namespace store_test {
namespace {

const std::vector<int> kOneToFive{1, 2, 3, 4, 5};

TEST_F(Store, AFreshInstallOwnsAndSelectsTheFreeItemsAndListsTheAdvertisementOnes) {
    start();
    EXPECT_EQ(prefs().getInt("Ball0"), 1);
    EXPECT_EQ(prefs().getInt("Role0"), 1);
    EXPECT_TRUE(prefs().hasKey("curBall"));
    EXPECT_TRUE(prefs().hasKey("curRole"));
    EXPECT_EQ(store().curBall(), 0);
    EXPECT_EQ(store().curRole(), 0);
    EXPECT_EQ(store().lockADSBallList, kOneToFive);
    EXPECT_EQ(store().lockADSRoleList, kOneToFive);
    // The grids: owned icon and slot, the selection marked, the price of a gold ball.
    EXPECT_EQ(sprite(item("Ball", 0, "ImgIcon")), "UI/Ball/0");
    EXPECT_EQ(sprite(item("Ball", 0)), "UI/1");
    EXPECT_TRUE(node(item("Ball", 0, "ImgUse"))->activeSelf());
    EXPECT_TRUE(node(item("Ball", 0, "TxtChoose"))->activeSelf());
    EXPECT_FALSE(node(item("Ball", 0, "LvLock"))->activeSelf());
    EXPECT_EQ(sprite(item("Ball", 9, "ImgIcon")), "UI/BallLock/9");
    EXPECT_EQ(sprite(item("Ball", 9)), "UI/0");
    EXPECT_FALSE(node(item("Ball", 9, "ImgUse"))->activeSelf());
    EXPECT_FALSE(node(item("Ball", 9, "TxtChoose"))->activeSelf());
    EXPECT_TRUE(node(item("Ball", 9, "LvLock"))->activeSelf());
    EXPECT_EQ(text(item("Ball", 9, "LvLock/TxtValue")), "19000");
    EXPECT_EQ(sprite(item("Role", 11, "ImgIcon")), "UI/RoleLock/11");
    // The selection reaches the pitch at start-up.
    EXPECT_TRUE(showsBall(0));
    EXPECT_TRUE(showsRole(0));
    EXPECT_FALSE(shown("ImgStoreWindow"));

    // Opening and closing again and again rebuilds the lists from the keys, each index once.
    for (int i = 0; i < 5; ++i) {
        store().OpenWindow();
        store().CloseWindow(0);
    }
    game().frames(1);
    EXPECT_EQ(store().lockADSBallList, kOneToFive);
    EXPECT_EQ(store().lockADSRoleList, kOneToFive);
}

TEST_F(Store, FiveRewardedGrantsEmptyTheListEachShownSelectedAndSaved) {
    start();
    store().OpenWindow();
    store().OpenBall();
    auto& reward = window<game::UIGetRardWindow>("ImgGetRardWindow");
    std::vector<int> granted;
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(shown("ImgStoreWindow/ImgBall/BtnWatchADS"));
        const std::vector<int> before = store().lockADSBallList;
        store().RandomBall();
        ASSERT_EQ(store().lockADSBallList.size(), before.size() - 1);
        const int got = store().curBall();
        granted.push_back(got);
        EXPECT_NE(std::find(before.begin(), before.end(), got), before.end());
        EXPECT_EQ(prefs().getInt("Ball" + std::to_string(got)), 1);
        EXPECT_EQ(prefs().getInt("curBall"), got);
        EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgBall"));
        EXPECT_EQ(sprite("ImgGetRardWindow/ImgBackGround/ImgBall/ImgIcon"), "UI/Ball/" + std::to_string(got));
        EXPECT_TRUE(showsBall(got));
        reward.CloseWindow(0);
        game().frames(1);
    }
    std::sort(granted.begin(), granted.end());
    EXPECT_EQ(granted, kOneToFive);
    // The last grant re-applied the page: the button went at once.
    EXPECT_FALSE(shown("ImgStoreWindow/ImgBall/BtnWatchADS"));
    store().RandomBall();
    EXPECT_FALSE(reward.node()->activeSelf()) << "an empty list grants nothing";
    EXPECT_TRUE(store().lockADSBallList.empty());
}

// The random-character button pays out through the rewarded advertisement, a second after the
// simulated viewer has watched it.
TEST_F(Store, TheWatchAdButtonGrantsARandomCharacterWhenTheAdvertisementPays) {
    makeWatching();
    start();
    store().OpenWindow();
    game().seconds(1.0);
    ASSERT_TRUE(click("ImgStoreWindow/ImgRole/BtnWatchADS"));
    ASSERT_TRUE(game().until([&] { return store().lockADSRoleList.size() == 4; }, 5.0));
    const int got = store().curRole();
    EXPECT_GE(got, 1);
    EXPECT_LE(got, 5);
    EXPECT_EQ(prefs().getInt("Role" + std::to_string(got)), 1);
    EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgRole"));
    EXPECT_EQ(sprite("ImgGetRardWindow/ImgBackGround/ImgRole/ImgIcon"), "UI/Role/" + std::to_string(got));
    EXPECT_TRUE(showsRole(got));
}

struct BuyCase {
    const char* name;
    int onShow;
    int gold;
    bool ownedBefore;
    int goldAfter;
    bool owned;
};

void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class StoreBuy : public Store, public testing::WithParamInterface<BuyCase> {};

TEST_P(StoreBuy, BuyingTheBallOnShowPaysItsPriceOnlyWhenItCan) {
    const BuyCase& c = GetParam();
    prefs().setInt("Gold", c.gold);
    if (c.ownedBefore) prefs().setInt("Ball" + std::to_string(c.onShow), 1);
    start();
    store().OpenWindow();
    store().OpenBall();
    store().ChangeBall(c.onShow);
    store().BuyBall();
    EXPECT_EQ(ui().gold(), c.goldAfter);
    EXPECT_EQ(prefs().getInt("Gold"), c.goldAfter);
    EXPECT_EQ(store().BallLock(c.onShow), c.owned);
    const bool bought = c.owned && !c.ownedBefore;
    EXPECT_EQ(store().curBall(), bought || c.ownedBefore ? c.onShow : 0);
    EXPECT_EQ(shown("ImgGetRardWindow"), bought);
    // Pressed once more: nothing changes.
    store().BuyBall();
    EXPECT_EQ(ui().gold(), c.goldAfter);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreBuy,
                         testing::Values(BuyCase{"ExactlyThePrice", 6, 3000, false, 0, true},
                                         BuyCase{"DearerBall", 16, 1507000, false, 7000, true},
                                         BuyCase{"OneShort", 6, 2999, false, 2999, false},
                                         BuyCase{"AlreadyOwned", 7, 9000, true, 9000, true},
                                         BuyCase{"NoPrice", 3, 9000, false, 9000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The gold is paid at once; the store's counter is seen counting it down while the new ball stands
// in the reward window with stars and confetti bursting from behind it.
TEST_F(Store, ABoughtBallIsCheeredWhileTheGoldCounterCountsDown) {
    prefs().setInt("Gold", 5000);
    start();
    store().OpenWindow();
    store().OpenBall();
    store().ChangeBall(6);
    game().frames(2);
    ASSERT_EQ(text("ImgStoreWindow/ImgGold/TxtVlaue"), "5000");
    store().BuyBall();
    EXPECT_EQ(ui().gold(), 2000);
    EXPECT_EQ(prefs().getInt("Gold"), 2000);
    game().frames(6);
    const int counting = std::stoi(text("ImgStoreWindow/ImgGold/TxtVlaue"));
    EXPECT_LT(counting, 5000);
    EXPECT_GT(counting, 2000);
    ASSERT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgBall/ImgConfetti"));
    ls::Node* piece = node("ImgGetRardWindow/ImgBackGround/ImgBall/ImgConfetti/Piece1");
    ASSERT_NE(piece, nullptr);
    game().seconds(0.3);
    EXPECT_GT(piece->get<ls::Image>()->color().w, 0.5f);
    EXPECT_GT(glm::length(ls::Vec2(piece->localPosition())), 20.0f);
    game().seconds(0.3);
    EXPECT_EQ(text("ImgStoreWindow/ImgGold/TxtVlaue"), "2000");
}

TEST_F(Store, TheBuyButtonLooksAvailableOnlyWhileTheBallOnShowCanBeBought) {
    prefs().setInt("Gold", 6000);
    start();
    store().OpenWindow();
    store().OpenBall();
    auto look = [&] {
        return sprite("ImgStoreWindow/ImgBall/BtnBuy") + " " + sprite("ImgStoreWindow/ImgBall/BtnBuy/Img");
    };
    store().setBallPage(1);
    store().ChangeBall(7);
    EXPECT_EQ(look(), "UI/3 UI/5");
    store().ChangeBall(8);  // 9000
    EXPECT_EQ(look(), "UI/2 UI/4");
    store().ChangeBall(6);
    EXPECT_EQ(look(), "UI/3 UI/5");
    ASSERT_TRUE(click("ImgStoreWindow/ImgBall/BtnBuy"));
    EXPECT_EQ(ui().gold(), 3000);
    EXPECT_EQ(look(), "UI/2 UI/4") << "owned now";
}

TEST_F(Store, APreviewSwapsTheModelButNotTheSelectionAndClosingRestoresItAtOnce) {
    start();
    store().OpenWindow();
    ASSERT_TRUE(click(item("Role", 3)));
    EXPECT_TRUE(showsRole(3));
    EXPECT_EQ(store().storeRole, 3);
    EXPECT_EQ(store().curRole(), 0);
    EXPECT_EQ(prefs().getInt("curRole"), 0);
    // The kick plays on the model that stands there.
    EXPECT_EQ(game::Player::instance->player_Animator.get(), roleModel()->get<ls::Animator>());
    store().OpenBall();
    ASSERT_TRUE(click(item("Ball", 13)));
    EXPECT_TRUE(showsBall(13));
    EXPECT_EQ(store().curBall(), 0);
    EXPECT_EQ(prefs().getInt("curBall"), 0);

    store().ReturnMenu();
    EXPECT_TRUE(shown("ImgStoreWindow")) << "the window hides a second later";
    EXPECT_TRUE(showsRole(0));
    EXPECT_TRUE(showsBall(0));
    EXPECT_EQ(game::Player::instance->player_Animator.get(), roleModel()->get<ls::Animator>());
    game().seconds(1.1);
    EXPECT_FALSE(shown("ImgStoreWindow"));
    EXPECT_TRUE(shown("ImgMenuWindow"));
}

TEST_F(Store, AnOwnedItemTappedIsSelectedAndSaved) {
    prefs().setInt("Ball12", 1);
    start();
    store().OpenWindow();
    store().OpenBall();
    ASSERT_TRUE(click(item("Ball", 12)));
    EXPECT_EQ(store().curBall(), 12);
    EXPECT_EQ(prefs().getInt("curBall"), 12);
    EXPECT_TRUE(node(item("Ball", 12, "ImgUse"))->activeSelf());
    EXPECT_FALSE(node(item("Ball", 0, "ImgUse"))->activeSelf());
    store().CloseWindow(0);
    EXPECT_TRUE(showsBall(12));
}

// Drags on the ball tab through the pointer routing: the finger goes down on the tab and moves
// `dx` pixels in the next frame, 10 pixels to a unit of "Mouse X".
class StoreDrag : public Store {
protected:
    void drag(float dx) {
        const ls::Vec2 at = ls::frameOf(*node(item("Ball", 6 * store().ballPage() + 1))).bounds().center();
        game().input().press(at);
        game().input().nextFrame();
        game().input().moveBy(dx);
        game().input().nextFrame();
        game().input().release();
        game().frames(3);
    }
    float gridX() { return node("ImgStoreWindow/ImgBall/ImgGrid")->localPosition().x; }
};

TEST_F(StoreDrag, PagesTurnOnQuickDragsOnlyOncePerCoolDown) {
    start();
    store().OpenWindow();
    store().OpenBall();
    game().frames(1);
    struct Step {
        const char* what;
        float dx;
        double waitAfter;
        int page;
        int onShow;
        bool canDrag;
    };
    const Step steps[] = {
        {"beyond +3 on page 0 stays, cools down, shows item 0", 40, 0, 0, 0, false},
        {"during the cool-down nothing happens", -40, 0.5, 0, 3, false},
        {"beyond -3 turns to page 1", -40, 0.5, 1, 6, false},
        {"a slow drag keeps the page and shows its first item", -25, 0, 1, 6, true},
        {"beyond -3 turns to page 2", -40, 0.5, 2, 12, false},
        {"beyond -3 on the last page stays", -40, 0.5, 2, 12, false},
        {"beyond +3 goes back", 40, 0.5, 1, 6, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Something else on show first, so the step shows whether it put an item on show.
        store().ChangeBall(3);
        drag(s.dx);
        EXPECT_EQ(store().ballPage(), s.page);
        EXPECT_EQ(store().StoreBall, s.onShow);
        EXPECT_EQ(store().canDrag, s.canDrag) << "right after the drag";
        game().seconds(s.waitAfter);
        if (s.waitAfter >= 0.5) {
            EXPECT_TRUE(store().canDrag);
        }
    }
    // The strip has come to rest one screen per page to the left.
    game().seconds(0.4);
    EXPECT_FLOAT_EQ(gridX(), -720.0f);
    EXPECT_TRUE(showsBall(6));
}

TEST_F(StoreDrag, TheBallTabOpensAtThePageOfTheSelection) {
    // A save of an earlier session: the free ball is there, so this is no fresh install.
    prefs().setInt("Ball0", 1);
    prefs().setInt("Ball13", 1);
    prefs().setInt("curBall", 13);
    start();
    store().OpenWindow();
    store().OpenBall();
    game().seconds(0.4);
    EXPECT_EQ(store().ballPage(), 2);
    EXPECT_FLOAT_EQ(gridX(), -1440.0f);
    EXPECT_TRUE(shown("ImgStoreWindow/ImgBall/BtnBuy"));
    EXPECT_FALSE(shown("ImgStoreWindow/ImgBall/BtnWatchADS"));
    EXPECT_EQ(sprite("ImgStoreWindow/ImgBall/Page/2"), "UI/7");
    EXPECT_EQ(sprite("ImgStoreWindow/ImgBall/Page/0"), "UI/6");
    EXPECT_FALSE(shown("ImgStoreWindow/Role"));
    EXPECT_TRUE(shown("ImgStoreWindow/Ball"));
    // Back to the role tab: page 0 with its watch-ad button, the level note only on page 1.
    ASSERT_TRUE(click("ImgStoreWindow/TabRole"));
    EXPECT_FALSE(shown("ImgStoreWindow/ImgBall"));
    EXPECT_TRUE(shown("ImgStoreWindow/ImgRole/BtnWatchADS"));
    EXPECT_FALSE(shown("ImgStoreWindow/ImgRole/ImgLevelOpen"));
    store().setRolePage(1);
    EXPECT_FALSE(shown("ImgStoreWindow/ImgRole/BtnWatchADS"));
    EXPECT_TRUE(shown("ImgStoreWindow/ImgRole/ImgLevelOpen"));
    store().setRolePage(2);
    EXPECT_EQ(store().rolePage(), 1) << "out of range: ignored";
}

TEST_F(Store, LevelTwoGrantsCharacterSixASecondAfterTheStartAndNothingGrantsSevenToEleven) {
    prefs().setInt("Lv", 2);
    start();
    EXPECT_TRUE(showsRole(0));
    game().seconds(0.9);
    EXPECT_EQ(prefs().getInt("Role6"), 0);
    game().seconds(0.2);
    EXPECT_EQ(prefs().getInt("Role6"), 1);
    EXPECT_EQ(store().curRole(), 6);
    EXPECT_TRUE(showsRole(6));
    EXPECT_EQ(game::Player::instance->player_Animator.get(), roleModel()->get<ls::Animator>());
    EXPECT_TRUE(shown("ImgGetRardWindow/ImgBackGround/ImgRole"));
    EXPECT_FALSE(shown("ImgGetRardWindow/ImgBackGround/ImgBall"));
    EXPECT_EQ(store().lockADSRoleList, kOneToFive);
    // The next start finds it owned and keeps it.
    reload();
    game().seconds(1.1);
    EXPECT_TRUE(showsRole(6));

    // Every way a player has of getting a character leaves 7 to 11 locked.
    store().OpenWindow();
    for (int k = 0; k < 8; ++k) store().RandomRole();
    for (int i = 7; i < 12; ++i) {
        ASSERT_TRUE(click(item("Role", i)));
        EXPECT_TRUE(showsRole(i)) << "they can be looked at";
    }
    store().CloseWindow(0);
    for (int i = 7; i < 12; ++i) EXPECT_FALSE(store().RoleLock(i)) << i;
    EXPECT_LT(store().curRole(), 7);
}

}  // namespace
}  // namespace store_test
