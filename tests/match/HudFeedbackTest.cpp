/*
 * Plays the game headless and checks how the heads-up display looks as time passes: the rating
 * banner, the first run's tip, the menu's exit, the progress bar at level 0 and the record's
 * label. The fixture's tests kick the ball or set the progress, step frames to the moment in
 * question and read node state, text colour or screen bounds. The label test builds a game of its
 * own for each screen width instead of using the fixture.
 */
#include "effects/UiPop.h"
#include "match/RunFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"

namespace match_tests {
namespace {

class HudFeedback : public RunFixture {
protected:
    // The path starts below the game window and must name an existing node, because the result is
    // dereferenced.
    ls::Node& hud(const std::string& path) { return *g.find("UIRoot/ImgGameWindow/" + path); }
    ls::Rect rectOf(ls::Node& n) { return ls::frameOf(n).bounds(); }
    // The node itself must carry the Text, which is why the tip's alpha is read from its child Txt
    // and not from the tip node.
    float alphaOf(ls::Node& n) { return n.get<ls::Text>()->color().w; }
};

TEST_F(HudFeedback, TheRatingPopsInPastItsSizeAndFadesAfterASecondAndAHalf) {
    ls::Node& banner = hud("ImgUp/ImgExcitation");
    aim(10);  // Perfect
    player().Kick();
    ASSERT_TRUE(hud("ImgUp/ImgExcitation/ImgPerfect").activeInHierarchy());
    std::vector<float> scale, alpha;
    for (int i = 0; i < 150; ++i) {
        // Sampled before the frame is stepped, so index i is the look i * 0.02 s after the kick:
        // 40 is 0.8 s, 80 is 1.6 s and 120 is 2.4 s. A Perfect kick causes no slow motion that
        // would upset this count.
        scale.push_back(banner.localScale().x);
        alpha.push_back(alphaOf(hud("ImgUp/ImgExcitation/ImgPerfect")));
        g.frames(1);
    }
    EXPECT_LT(scale.front(), 0.1f);
    EXPECT_GT(*std::max_element(scale.begin(), scale.end()), 1.05f);
    EXPECT_FLOAT_EQ(scale[40], 1.0f);
    // Frames of 0.02 s: up at 1.5 s after the pop, gone half a second later.
    EXPECT_FLOAT_EQ(alpha[80], 1.0f);
    EXPECT_LT(alpha[100], 1.0f);
    EXPECT_FLOAT_EQ(alpha[120], 0.0f);
    // Only its look goes: the banner stays shown, as the kick left it.
    EXPECT_TRUE(banner.activeSelf());
}

TEST_F(HudFeedback, TheFirstRunsTipStandsInTheLowerThirdAndFadesAfterTwoSeconds) {
    ASSERT_EQ(progress().recordDir(), 0);
    kickAndGoLive();
    ls::Node& tips = hud("ImgTips");
    ASSERT_TRUE(tips.activeSelf());
    const ls::Rect r = rectOf(tips);
    // Screen y grows upwards, so max().y is the tip's upper edge and the whole tip lies below a
    // third of the height.
    EXPECT_LT(r.max().y, g.host().screen().height / 3.0f);
    advanceGame(1.5);
    EXPECT_FLOAT_EQ(alphaOf(*tips.find("Txt")), 1.0f);
    advanceGame(1.5);
    EXPECT_FLOAT_EQ(alphaOf(*tips.find("Txt")), 0.0f);
    EXPECT_TRUE(tips.activeSelf());
}

TEST_F(HudFeedback, TheMenuLeavesOverTheWholeSecondBeforeTheHudAloneRemains) {
    ls::Node& down = *g.find("UIRoot/ImgMenuWindow/ImgDown");
    const float top = rectOf(down).max().y;
    aim(30);
    menu().StartGame();
    advanceGame(0.5);
    const float halfway = rectOf(down).max().y;
    // The three looks come 0.5, 0.8 and 1.05 s after the start: well down, further down but still
    // on screen, then switched off.
    EXPECT_LT(halfway, top - 20);
    advanceGame(0.3);
    EXPECT_LT(rectOf(down).max().y, halfway);
    EXPECT_GT(rectOf(down).max().y, 0.0f) << "still on its way out";
    advanceGame(0.25);
    EXPECT_FALSE(g.find("UIRoot/ImgMenuWindow")->activeSelf());
    EXPECT_TRUE(g.find("UIRoot/ImgGameWindow")->activeSelf());
}

TEST_F(HudFeedback, LevelZeroShowsTheBarAsTheFirstGoal) {
    ls::Node& bar = hud("ImgUp/ImgLVSlider");
    auto goal = [&] { return bar.find("ImgFirstGoal/Txt")->get<ls::Text>()->text(); };
    ASSERT_EQ(progress().lv(), 0);
    g.frames(1);
    EXPECT_TRUE(bar.find("ImgFirstGoal")->activeSelf());
    EXPECT_EQ(goal(), "FIRST KICK = LEVEL 1");
    EXPECT_FALSE(bar.find("ImgEx/TxtMaxDir")->activeSelf());
    EXPECT_TRUE(bar.find("ImgEx/ImgGoal")->activeSelf());
    EXPECT_FALSE(bar.find("RecordSlider")->activeSelf());
    // The target is still written as the controller keeps it.
    EXPECT_EQ(bar.find("ImgEx/TxtMaxDir")->get<ls::Text>()->text(), "0");
    // Experience alone changes the wording, while the goal box goes only when the level itself
    // leaves 0 further down.
    progress().setExp(13);
    g.frames(1);
    EXPECT_EQ(goal(), "LEVEL 1 REACHED!");

    progress().setLv(1);
    g.frames(1);
    EXPECT_FALSE(bar.find("ImgFirstGoal")->activeSelf());
    EXPECT_TRUE(bar.find("ImgEx/TxtMaxDir")->activeSelf());
    EXPECT_FALSE(bar.find("ImgEx/ImgGoal")->activeSelf());
    EXPECT_TRUE(bar.find("RecordSlider")->activeSelf());
}

// The record's label rides its flag along the bar and never meets the distance above, the level
// badge or the target box, wherever the record stands and however wide the screen.
TEST(HudRecordLabel, NeverMeetsTheDistanceTheLevelOrTheTarget) {
    for (int width : {720, 1080}) {
        testing_support::HeadlessOptions o;
        o.screenWidth = width;
        o.screenHeight = width * 16 / 9;
        testing_support::HeadlessGame g(o);
        g.load("0");
        g.frames(2);
        auto& ui = *game::UIController::instance;
        // At level 0 the record's slider is hidden, so the label is tested at a level that shows
        // it.
        ui.setLv(2);
        ui.setDirM(99999);
        for (int record : {0, 1, 500, 1000, 1990, 2000, 5000}) {
            SCOPED_TRACE(std::to_string(width) + " wide, record " + std::to_string(record));
            ui.setRecordDir(record);
            g.frames(1);
            const std::string up = "UIRoot/ImgGameWindow/ImgUp/";
            const ls::Rect label =
                ls::frameOf(*g.find(up + "ImgLVSlider/RecordSlider/HSA/Img/TxtVlaue")).bounds();
            for (const char* other : {"Txt", "ImgLVSlider/ImgLv", "ImgLVSlider/ImgEx"}) {
                const ls::Rect r = ls::frameOf(*g.find(up + other)).bounds();
                const ls::Rect overlap = label.intersect(r);
                // Two boxes meet only if they overlap on both axes, so an empty or negative extent
                // on one of them is enough to pass.
                EXPECT_TRUE(overlap.size.x <= 0 || overlap.size.y <= 0) << other;
            }
        }
    }
}

}  // namespace
}  // namespace match_tests
