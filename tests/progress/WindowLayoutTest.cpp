// The windows' screen adaptation and the UI content of the main scene: every node path the game
// looks up, the adapted sizes at two screen widths, and rectangles that stay on the screen and
// clear of each other.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "menu/UIMenuWindow.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"
#include "progress/MainSceneFixture.h"
#include "progress/WindowPattern.h"
#include "store/UIStoreWindow.h"
#include "support/BuildPaths.h"

namespace progress_test {
namespace {

// The authored size offsets of a node of the UI prefab, by path below its root.
ls::Vec2 authoredSize(const std::string& path) {
    // The sizes are read from the prefab's file because the running scene holds only adapted ones,
    // which cannot serve as their own reference.
    std::ifstream in(testing_support::sourceDir() + "/assets/resources/Interface/UIRoot.json");
    nlohmann::json n = nlohmann::json::parse(in);
    size_t from = 0;
    // Each pass takes one name of the path and steps into that child. "ImgA/ImgB" takes two
    // passes: the first stops at the slash, the second finds none and leaves the loop.
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string part =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        nlohmann::json next;
        // next receives a copy, so n can be replaced below while its children are no longer
        // needed. Among siblings of the same name the last one wins.
        for (auto& child : n.value("children", nlohmann::json::array()))
            if (child["name"] == part) next = child;
        // A misspelt path throws with the whole path in the message, instead of returning a size
        // that would fail later without a hint.
        if (next.is_null()) throw std::runtime_error("not in the prefab: " + path);
        n = next;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    for (auto& c : n["components"])
        if (c["type"] == "RectTransform") return {c["fields"]["sizeDelta"][0], c["fields"]["sizeDelta"][1]};
    throw std::runtime_error("no rect in the prefab at " + path);
}

TEST(WindowPattern, TheFourFormsScaleByTheWidthInSinglePrecision) {
    ls::Node n("Panel");
    auto* rect = n.add<ls::RectTransform>();
    rect->setSizeDelta({50, 200});
    // The height form clears the width offset and scales the height by width / 720: 200 × 1080 /
    // 720 = 300.
    game::window::heightForm(&n, 1080);
    EXPECT_EQ(rect->sizeDelta(), ls::Vec2(0, 300));
    // Each form works on the size it finds, so the size is set anew; otherwise the 300 from the
    // last call would be the input.
    rect->setSizeDelta({50, 200});
    game::window::heightForm(&n, 720);
    EXPECT_EQ(rect->sizeDelta(), ls::Vec2(0, 200));
    rect->setSizeDelta({40, 90});
    // The width form is the mirror image: 40 becomes 60 and the height offset is cleared.
    game::window::widthForm(&n, 1080);
    EXPECT_EQ(rect->sizeDelta(), ls::Vec2(60, 0));
    game::window::scaleForm(&n, 1080);
    EXPECT_EQ(n.localScale(), ls::Vec3(1.5f));
    // h × W first, then / 720: the float product of an odd width is exact before the division.
    rect->setSizeDelta({0, 333});
    game::window::heightForm(&n, 1079);
    EXPECT_EQ(rect->sizeDelta().y, 333.0f * 1079.0f / 720.0f);
    auto* grid = n.add<ls::GridLayout>();
    grid->setCellSize({200, 250});
    game::window::gridForm(*grid, 1079);
    // The grid form divides first and multiplies by the factor afterwards, the reverse of the
    // height form. At a width such as 1079 the two orders can differ in the last bit, and the
    // comparison is exact.
    EXPECT_EQ(grid->cellSize(), ls::Vec2(200, 250) * (1079.0f / 720.0f));
}

// Every node path the game looks up below the UI root.
const char* const kContract[] = {
    "UIController",
    "PlayArea",
    // HUD
    "ImgGameWindow/ImgUp/Txt",
    "ImgGameWindow/ImgUp/ImgLVSlider/ImgLv/TxtLv",
    "ImgGameWindow/ImgUp/ImgLVSlider/ImgSlider/ImgSliderValue",
    "ImgGameWindow/ImgUp/ImgLVSlider/ImgEx/TxtMaxDir",
    "ImgGameWindow/ImgUp/ImgLVSlider/RecordSlider/HSA/Img/TxtVlaue",
    "ImgGameWindow/ImgUp/ImgExcitation/ImgSvperb",
    "ImgGameWindow/ImgUp/ImgExcitation/ImgPerfect",
    "ImgGameWindow/ImgUp/ImgExcitation/ImgImpressive",
    "ImgGameWindow/ImgDir/Txt",
    "ImgGameWindow/ImgTips",
    // Menu
    "ImgMenuWindow/ImgUp/ImgGold/TxtVlaue",
    "ImgMenuWindow/ImgUp/Mask/Setting/BtnMute",
    "ImgMenuWindow/ImgUp/Mask/Setting/BtnShock",
    "ImgMenuWindow/ImgDown/BtnLuckDraw/ImgNew",
    "ImgMenuWindow/ImgDown/BtnRole/ImgNew",
    // Level-up, settlement, watch-ad, reward
    "ImgLevelUpWindow/ImgLv/TxtLv",
    "ImgSettlementWindow/ImgBackGround/TxtGoldValue",
    "ImgSettlementWindow/ImgBackGround/BtnClaim",
    "ImgSettlementWindow/ImgBackGround/ImgIcon/Ef",
    "ImgSettlementWindow/ImgBackGround/ImgBrid",
    "ImgSettlementWindow/ImgBackGround/ImgX3",
    "ImgWatchADSWindow/ImgOffLine/TxtGoldValue",
    "ImgWatchADSWindow/ImgGift/ImgBall",
    "ImgWatchADSWindow/ImgGold",
    "ImgGetRardWindow/ImgBackGround/ImgBall/ImgIcon",
    "ImgGetRardWindow/ImgBackGround/ImgRole",
    "ImgGetRardWindow/ImgBackGround/ImgGold/TxtGoldValue",
    // Store
    "ImgStoreWindow/ImgRole/ImgGrid",
    "ImgStoreWindow/ImgBall/ImgGrid",
    "ImgStoreWindow/ImgChangeRole",
    "ImgStoreWindow/ImgChangeBall",
    "ImgStoreWindow/Role",
    "ImgStoreWindow/Ball",
    "ImgStoreWindow/ImgRole/Page/0",
    "ImgStoreWindow/ImgRole/Page/1",
    "ImgStoreWindow/ImgBall/Page/0",
    "ImgStoreWindow/ImgBall/Page/1",
    "ImgStoreWindow/ImgBall/Page/2",
    "ImgStoreWindow/ImgRole/BtnWatchADS",
    "ImgStoreWindow/ImgBall/BtnWatchADS",
    "ImgStoreWindow/ImgRole/ImgLevelOpen",
    "ImgStoreWindow/ImgBall/BtnBuy/Img",
    "ImgStoreWindow/ImgGold/TxtVlaue",
    // Luck draw, rating
    "ImgLuckDrawWindow/ImgBrid",
    "ImgLuckDrawWindow/BtnStartSpin",
    "ImgLuckDrawWindow/BtnWatchADS",
    "ImgLuckDrawWindow/ImgLuckDraw/Wheel/Draw",
    "ImgEvaluateWinodw/ImgEvaluate",
};

TEST_F(MainScene, TheSceneHasEveryNodeTheGameLooksUp) {
    start();
    // EXPECT lets one run list all the missing paths. Odd spellings such as TxtVlaue are the
    // nodes' real names, so correcting one in the scene alone breaks its lookup.
    for (const char* path : kContract) EXPECT_NE(game().find(std::string("UIRoot/") + path), nullptr) << path;
    // The store grids: six items a page in index order, each with the parts the catalogue draws.
    auto& store = window<game::UIStoreWindow>("ImgStoreWindow");
    // Twelve characters fill two pages of six, and seventeen balls take three, the last with five.
    // The sizes are asserted because an index is used below.
    ASSERT_EQ(store.roleList.size(), 12u);
    ASSERT_EQ(store.ballList.size(), 17u);
    for (auto& icon : store.ballList) {
        ASSERT_TRUE(icon);
        // The list holds the icons, while the parts that show use, choice and lock hang beside
        // them under the item's frame.
        ls::Node* frame = icon->node()->parent();
        for (const char* part : {"ImgUse", "TxtChoose", "LvLock"})
            EXPECT_NE(frame->find(part), nullptr) << part;
    }
    EXPECT_EQ(store.ballList[9]->sprite(), "UI/BallLock/9") << "a ball not owned shows its locked icon";
    // Pages count from 0 and items keep their index in the whole list, so item 9 is on page 9 / 6
    // = 1.
    EXPECT_NE(node("ImgStoreWindow/ImgBall/ImgGrid/Page1/Item9/LvLock/TxtValue"), nullptr);
}

// Where each adapted rectangle stands after start-up, for an authored size.
struct Adapted {
    const char* path;
    // Height keeps the scaled height and expects a width offset of 0; Width does the reverse.
    enum Form { Height, Width } form;
};
// Only rectangles adapted by the height or width form belong here. Scaled texts and grids are
// checked separately in expectAdaptedOnce().
const Adapted kAdapted[] = {
    {"ImgGameWindow/ImgUp", Adapted::Height},
    {"ImgGameWindow/ImgDir", Adapted::Height},
    {"ImgGameWindow/ImgUp/ImgLVSlider/RecordSlider/HSA/Img", Adapted::Width},
    {"ImgMenuWindow/ImgUp", Adapted::Height},
    {"ImgMenuWindow/ImgDown", Adapted::Height},
    {"ImgLevelUpWindow", Adapted::Height},
    {"ImgSettlementWindow/ImgBackGround", Adapted::Height},
    {"ImgWatchADSWindow", Adapted::Height},
    {"ImgGetRardWindow/ImgBackGround", Adapted::Height},
    {"ImgStoreWindow", Adapted::Height},
    {"ImgStoreWindow/Role", Adapted::Height},
    {"ImgStoreWindow/Ball", Adapted::Height},
    {"ImgLuckDrawWindow", Adapted::Height},
    {"ImgLuckDrawWindow/ImgLuckDraw", Adapted::Height},
    {"ImgEvaluateWinodw/ImgEvaluate", Adapted::Height},
};

class Adaptation : public MainScene, public testing::WithParamInterface<int> {
protected:
    // Equality also catches a second adaptation, because the factor would be applied twice: at
    // 1080 a height of 200 would become 450 instead of 300. At 720 the factor is 1 and hides such
    // a repeat, so the wider case does this work.
    void expectAdaptedOnce() {
        // For the two widths used the factor is exactly 1 or 1.5, so multiplying by it gives the
        // same float as the form's own order of operations.
        const float s = static_cast<float>(GetParam()) / 720.0f;
        for (const Adapted& a : kAdapted) {
            const ls::Vec2 authored = authoredSize(a.path);
            const ls::Vec2 want =
                a.form == Adapted::Height ? ls::Vec2(0, authored.y * s) : ls::Vec2(authored.x * s, 0);
            EXPECT_EQ(sizeDelta(a.path), want) << a.path;
        }
        EXPECT_EQ(node("ImgGameWindow/ImgUp/Txt")->localScale(), ls::Vec3(s));
        EXPECT_EQ(node("ImgGameWindow/ImgDir/Txt")->localScale(), ls::Vec3(s));
        // The grid's offset is one screen width for each page after the first: one for the two
        // pages of characters, two for the three pages of balls.
        EXPECT_EQ(sizeDelta("ImgStoreWindow/ImgRole/ImgGrid"), ls::Vec2(GetParam(), 0));
        EXPECT_EQ(sizeDelta("ImgStoreWindow/ImgBall/ImgGrid"), ls::Vec2(2 * GetParam(), 0));
        // Three cells of 240 fill the authored width of 720, so six items stand in two rows; the
        // outer grid's cell is a whole page wide.
        EXPECT_EQ(node("ImgStoreWindow/ImgBall/ImgGrid/Page2")->get<ls::GridLayout>()->cellSize(),
                  ls::Vec2(240, 150) * s);
        EXPECT_EQ(node("ImgStoreWindow/ImgBall/ImgGrid")->get<ls::GridLayout>()->cellSize(),
                  ls::Vec2(720, 270) * s);
    }
};

TEST_P(Adaptation, EachWindowIsAdaptedOncePerSceneLoad) {
    // Multiplying before dividing keeps the height whole: 720 gives 1280 and 1080 gives 1920.
    make(GetParam(), GetParam() * 16 / 9);
    start();
    expectAdaptedOnce();
    // This pins the prefab reader to a known value; if it returned zeros, the comparisons above
    // could agree with a scene that is wrong in the same way.
    EXPECT_EQ(authoredSize("ImgGameWindow/ImgUp"), ls::Vec2(0, 200));
    // Opening and closing windows adapts nothing again.
    window<game::UIMenuWindow>("ImgMenuWindow").Shopping();
    game().seconds(1.1);
    window<game::UIStoreWindow>("ImgStoreWindow").ReturnMenu();
    game().seconds(1.1);
    expectAdaptedOnce();
    // A new scene load brings the authored sizes back and adapts them once.
    reload();
    expectAdaptedOnce();
}

INSTANTIATE_TEST_SUITE_P(MainScene, Adaptation, testing::Values(720, 1080),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Width" + std::to_string(info.param);
                         });

// ---- Layout ----

ls::Rect screenRect(ls::Node* n) { return ls::frameOf(*n).bounds(); }

// Both axes must share more than half a pixel, so neighbours that touch, or meet within float
// rounding, do not count as covering each other.
bool overlap(const ls::Rect& a, const ls::Rect& b) {
    const ls::Rect i = a.intersect(b);
    return i.size.x > 0.5f && i.size.y > 0.5f;
}

// The same half pixel of slack applies on each side, so a panel that fills the screen exactly
// still passes.
bool onScreen(const ls::Rect& r, float w, float h) {
    return r.min.x >= -0.5f && r.min.y >= -0.5f && r.max().x <= w + 0.5f && r.max().y <= h + 0.5f;
}

// Controls of the menu and the HUD that are on screen together, which must neither leave the
// screen nor cover each other.
const char* const kMenuControls[] = {
    "ImgMenuWindow/ImgUp/ImgGold",    "ImgMenuWindow/ImgUp/BtnSetting",    "ImgMenuWindow/BtnStart",
    "ImgMenuWindow/ImgDown/BtnSpeed", "ImgMenuWindow/ImgDown/BtnBounce",   "ImgMenuWindow/ImgDown/BtnOffLine",
    "ImgMenuWindow/ImgDown/BtnRole",  "ImgMenuWindow/ImgDown/BtnLuckDraw", "ImgGameWindow/ImgUp",
};
// Panels of windows opened one at a time, which must stay on the screen.
const char* const kPanels[] = {
    "ImgLevelUpWindow/ImgPanel",
    "ImgLevelUpWindow/ImgLv",
    "ImgLevelUpWindow/BtnOk",
    "ImgSettlementWindow/ImgBackGround/ImgPanel",
    "ImgWatchADSWindow/ImgPanel",
    "ImgWatchADSWindow/ImgOffLine/BtnWatch",
    "ImgWatchADSWindow/BtnClose",
    "ImgGetRardWindow/ImgBackGround/ImgPanel",
    "ImgGetRardWindow/ImgBackGround/BtnOk",
    "ImgStoreWindow",
    "ImgStoreWindow/ImgRole",
    "ImgLuckDrawWindow/ImgLuckDraw/Wheel",
    "ImgLuckDrawWindow/BtnWatchADS",
    "ImgEvaluateWinodw/ImgEvaluate/ImgPanel",
};

// Builds its own game instead of using the fixture, since one test needs two screen sizes. The
// rectangles are returned by value and stay valid after the game is gone.
std::vector<ls::Rect> layoutAt(int width, int height) {
    testing_support::HeadlessOptions o;
    o.screenWidth = width;
    o.screenHeight = height;
    testing_support::HeadlessGame g(o);
    // The last seen level is static, so a value left by an earlier test would carry over into this
    // game.
    game::UIController::lastLv = 0;
    g.load("0");
    // One frame lets the windows' start-up adapt their sizes before anything is measured.
    g.frames(1);
    std::vector<ls::Rect> rects;
    for (const char* p : kMenuControls) rects.push_back(screenRect(g.find(std::string("UIRoot/") + p)));
    // The panels are measured without opening their windows. They follow the controls in the
    // result, and the test relies on that order to find each name.
    for (const char* p : kPanels) rects.push_back(screenRect(g.find(std::string("UIRoot/") + p)));
    return rects;
}

TEST(MainSceneLayout, ReadsTheSameAt720x1280And1080x1920) {
    const std::vector<ls::Rect> small = layoutAt(720, 1280);
    const std::vector<ls::Rect> large = layoutAt(1080, 1920);
    const size_t controls = std::size(kMenuControls);
    for (size_t i = 0; i < small.size(); ++i) {
        // Indices below the number of controls name a control; the rest, less that number, name a
        // panel.
        const char* name = i < controls ? kMenuControls[i] : kPanels[i - controls];
        SCOPED_TRACE(name);
        EXPECT_TRUE(onScreen(small[i], 720, 1280));
        EXPECT_TRUE(onScreen(large[i], 1080, 1920));
        // A rectangle collapsed to nothing would pass both the screen and the overlap checks, so a
        // minimum of 40 pixels is required at the smaller size.
        EXPECT_GT(small[i].size.x, 40.0f);
        EXPECT_GT(small[i].size.y, 40.0f);
        // The larger screen shows the same layout, half as large again.
        EXPECT_NEAR(large[i].min.x, small[i].min.x * 1.5f, 1.0f);
        // The factor 1.5 is 1080 / 720, and one pixel is allowed for rounding in positions and
        // sizes.
        EXPECT_NEAR(large[i].min.y, small[i].min.y * 1.5f, 1.0f);
        EXPECT_NEAR(large[i].size.x, small[i].size.x * 1.5f, 1.0f);
        EXPECT_NEAR(large[i].size.y, small[i].size.y * 1.5f, 1.0f);
    }
    // Starting j after i tests each pair once, 36 pairs for the nine controls. Panels are left out
    // because their windows open one at a time, and the smaller screen is enough since the larger
    // one was just shown to match it.
    for (size_t i = 0; i < controls; ++i)
        for (size_t j = i + 1; j < controls; ++j)
            EXPECT_FALSE(overlap(small[i], small[j])) << kMenuControls[i] << " covers " << kMenuControls[j];
}

}  // namespace
}  // namespace progress_test
