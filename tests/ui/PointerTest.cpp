/*
 * Plays scripted presses, moves and releases into small scenes and reads which operations reached
 * the recorder components. A press goes to the topmost element that accepts it, and what took the
 * press owns the rest of the gesture, except that a drag from a button can pass to the surface
 * around it. Scenes run one frame after loading, before any input, so that the controls have
 * started. The last tests cover bindings that cannot be resolved at that start.
 */
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/TouchSurface.h"
#include "ui/UiScene.h"

namespace ui_test {
namespace {

using Log = std::vector<std::string>;

// Covers its whole parent and reports all three phases to Ball. The press binding names no
// component, so it goes to the first one on Ball that has the operation.
json playArea() {
    return node(
        "PlayArea",
        {fill(),
         component(
             "TouchSurface",
             {{"onPress", {{"target", "Ball"}, {"operation", "Press"}}},
              {"onDrag", {{"target", "Ball"}, {"component", "Recorder"}, {"operation", "DrawBall"}}},
              {"onRelease", {{"target", "Ball"}, {"component", "Recorder"}, {"operation", "TouchUp"}}}})});
}

// Here pos is the lower-left corner of the button in its parent, so a button at (260, 590) with
// the default size has its middle at (360, 640).
json button(const std::string& name, json fields, ls::Vec2 pos, ls::Vec2 size = {200, 100}) {
    return node(name, {box(size), component("Button", std::move(fields))}, {}, pos);
}

// Holds the shared menu scene and the gesture player; tests that need another layout load their
// own scene and still use gesture.
class PointerTest : public UiTest {
protected:
    // The play area under a menu: a start button, a panel whose background takes presses, a
    // decoration that does not, and a button that is switched off.
    void loadMenu() {
        // The gesture cases depend on these places: BtnStart covers (260, 590) to (460, 690), the
        // panel (0, 0) to (200, 200), the decoration (0, 1000) to (200, 1200) and BtnOff (500,
        // 1100) to (700, 1200). The menu window comes after the play area and so lies over it, but
        // it has no image of its own, which is why presses on its empty parts reach the play area.
        load({node("Ball", {component("Recorder"), component("OtherRecorder")}),
              node("Canvas", {component("Canvas")},
                   {playArea(),
                    node("ImgMenuWindow", {fill()},
                         {button("BtnStart",
                                 {{"target", "Ball"},
                                  {"component", "Recorder"},
                                  {"operation", "LevelUp"},
                                  {"argument", 1}},
                                 {260, 590}),
                          node("ImgPanel", {box({200, 200}), component("Image")}),
                          node("ImgDeco", {box({200, 200}), component("Image", {{"raycastTarget", false}})},
                               {}, {0, 1000}),
                          button("BtnOff",
                                 {{"target", "Ball"}, {"operation", "LevelUp"}, {"interactable", false}},
                                 {500, 1100})})})});
    }
    // This is the recorder's live log, which keeps growing over a test; a second gesture adds to
    // the entries of the first.
    const Log& ballLog() { return get<Recorder>("Ball").log; }

    // A press, one frame per move, and a release at the last place.
    void gesture(ls::Vec2 press, std::vector<ls::Vec2> moves = {}) {
        // The whole gesture is queued first, with nextFrame closing the input of each frame, and
        // is only played when the game runs below.
        auto& in = game.input();
        in.press(press);
        in.nextFrame();
        ls::Vec2 last = press;
        for (ls::Vec2 m : moves) {
            in.moveTo(m);
            in.nextFrame();
            last = m;
        }
        // With no moves this is the place of the press, which makes the gesture a tap.
        in.releaseAt(last);
        in.nextFrame();
        // The press and the release take a frame each and every move one more; the third extra
        // frame lets the release take effect. Three moves therefore run six frames.
        game.frames(static_cast<int>(moves.size()) + 3);
    }
};

// One gesture on the menu scene and the complete log it must leave; an empty log means that
// something took the press without calling Ball.
struct GestureCase {
    const char* name;
    ls::Vec2 press;
    std::vector<ls::Vec2> moves;
    Log expected;
};
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class GestureTest : public PointerTest, public testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, GoesToWhatTookThePress) {
    loadMenu();
    // The controls resolve their bindings when they start, so this frame comes before the input.
    game.frames(1);
    gesture(GetParam().press, GetParam().moves);
    // The whole log is compared, so an extra call fails the case just as a missing one does.
    EXPECT_EQ(ballLog(), GetParam().expected);
}

// The play area keeps its gesture even when the finger lifts over BtnStart, so there is a TouchUp
// and no LevelUp. In the opposite case (600, 640) lies right of the button's edge at 460: the
// click is lost, and the play area gets nothing because it did not take the press. The panel and
// the switched-off button take a press and do nothing with it, while the decoration has
// raycastTarget off and lets it through to the play area.
INSTANTIATE_TEST_SUITE_P(
    Menu, GestureTest,
    testing::Values(GestureCase{"TapOnButtonClicksItAndNothingElse", {360, 640}, {}, {"LevelUp 1"}},
                    // A frame held without moving is no drag.
                    GestureCase{"DragOnThePlayArea",
                                {100, 900},
                                {{130, 900}, {130, 900}, {170, 905}},
                                {"Press", "DrawBall", "DrawBall", "TouchUp"}},
                    GestureCase{"PlayAreaGestureEndsOverAButton",
                                {100, 900},
                                {{360, 640}},
                                {"Press", "DrawBall", "TouchUp"}},
                    GestureCase{"SlidingOffTheButtonCancelsTheClick", {360, 640}, {{600, 640}}, {}},
                    GestureCase{"PanelBackgroundSwallowsThePress", {100, 100}, {{120, 100}}, {}},
                    GestureCase{"DecorationLetsThePressThrough", {100, 1100}, {}, {"Press", "TouchUp"}},
                    GestureCase{"SwitchedOffButtonSwallowsThePress", {600, 1150}, {}, {}}),
    [](const testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

// The pressed look follows the finger: down while it holds over the button, up when it slides
// off, down again when it comes back, up when it lifts; a switched-off button never goes down.
TEST_F(PointerTest, AButtonIsPressedWhileTheFingerHoldsOverIt) {
    loadMenu();
    game.frames(1);
    const auto& start = get<ls::Button>("Canvas/ImgMenuWindow/BtnStart");
    const auto& off = get<ls::Button>("Canvas/ImgMenuWindow/BtnOff");
    auto& in = game.input();
    std::vector<bool> seen;
    // Steps the game after each input, where gesture queues it all ahead, so that the pressed
    // state can be read between the steps.
    auto frame = [&] {
        game.frames(1);
        seen.push_back(start.pressed());
    };
    in.press({360, 640});
    frame();
    // Right of the button's edge at 460, but the finger is still down and the button still owns
    // the gesture.
    in.moveTo({600, 640});
    frame();
    in.moveTo({370, 645});
    frame();
    in.releaseAt({370, 645});
    frame();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    // The slide away and back does not spoil the click: what counts is that the finger lifts over
    // the button.
    EXPECT_EQ(ballLog(), (Log{"LevelUp 1"}));
    in.press({600, 1150});
    game.frames(1);
    EXPECT_FALSE(off.pressed());
    in.release();
    game.frames(1);
}

TEST_F(PointerTest, HiddenWindowLeavesThePressToThePlayArea) {
    loadMenu();
    // Switching off the window takes its children with it, so the point that hit BtnStart in the
    // other tests now belongs to the play area.
    find("Canvas/ImgMenuWindow")->setActive(false);
    game.frames(1);
    gesture({360, 640});
    EXPECT_EQ(ballLog(), (Log{"Press", "TouchUp"}));
}

TEST_F(PointerTest, ButtonCallsTheNamedComponentWithTheArgument) {
    // Both recorders on Ball offer LevelUp, so only the component name in the binding decides
    // which one is called. The buttons cover 0 to 200 and 300 to 500 across, and one tap goes to
    // each.
    load({node("Ball", {component("Recorder"), component("OtherRecorder")}),
          node("Canvas", {component("Canvas")},
               {button("BtnBounce",
                       {{"target", "Ball"},
                        {"component", "OtherRecorder"},
                        {"operation", "LevelUp"},
                        {"argument", 2}},
                       {0, 0}),
                button("BtnClose", {{"target", "Ball"}, {"operation", "CloseWindow"}, {"argument", 0.5}},
                       {300, 0})})});
    game.frames(1);
    gesture({100, 50});
    gesture({400, 50});
    EXPECT_EQ(get<OtherRecorder>("Ball").log, (Log{"LevelUp 2"}));
    // Without a component name the first component with the operation takes it.
    EXPECT_EQ(get<Recorder>("Ball").log, (Log{"CloseWindow 0.5"}));
    // Clicks are counted by each button, so the tap on BtnClose does not show here.
    EXPECT_EQ(get<ls::Button>("Canvas/BtnBounce").clicks(), 1);
}

// A settings panel slid out behind its mask, half of it still showing.
TEST_F(PointerTest, MaskClipsPressesToItsRect) {
    // BtnMute spans 300 to 500 across and the mask ends at 400, so the right half of the button is
    // cut off.
    load({node("Ball", {component("Recorder")}),
          node("Canvas", {component("Canvas")},
               {playArea(),
                node("Mask", {box({400, 400}), component("Mask"), component("Image")},
                     {button("BtnMute", {{"target", "Ball"}, {"operation", "LevelUp"}, {"argument", 7}},
                             {300, 100})})})});
    game.frames(1);
    const ls::Node& mute = *find("Canvas/Mask/BtnMute");
    // The clip for a node is the rect of the mask above it; the mask's own node is not clipped by
    // itself and gives no value.
    EXPECT_EQ(ls::Mask::clipFor(mute)->size, ls::Vec2(400, 400));
    EXPECT_FALSE(ls::Mask::clipFor(*find("Canvas/Mask")).has_value());
    EXPECT_TRUE(ls::Mask::visibleAt(mute, {350, 150}));
    EXPECT_FALSE(ls::Mask::visibleAt(mute, {450, 150}));

    gesture({450, 150});  // on the button, outside the mask
    gesture({350, 150});
    // The press on the hidden half passes through to the play area behind, and the one on the
    // visible half clicks the button.
    EXPECT_EQ(ballLog(), (Log{"Press", "TouchUp", "LevelUp 7"}));
}

// The menu's settings panel: hidden above its mask at y = H / 5, slid down by a 0.2 s tween of
// its local y, it can be clicked once it shows.
TEST_F(PointerTest, PanelSlidInByATweenTakesPressesWhereItNowShows) {
    // Setting starts 256 up, exactly the height of the mask, so none of it shows. The mask has no
    // image here, so a press inside it falls through to the play area.
    load({node("Ball", {component("Recorder")}),
          node("Canvas", {component("Canvas")},
               {playArea(),
                node("Mask", {box({400, 256}), component("Mask")},
                     {node("Setting", {box({400, 256})},
                           {button("BtnMute", {{"target", "Ball"}, {"operation", "LevelUp"}, {"argument", 4}},
                                   {0, 0})},
                           {0, 256})})})});
    game.frames(1);
    gesture({100, 50});
    EXPECT_EQ(ballLog(), (Log{"Press", "TouchUp"}));

    // 0.2 s are ten frames of 0.02 s, so the panel has arrived when the loop of ten below ends,
    // and its corner can be compared exactly.
    host().services().get<ls::TweenSystem>()->moveLocalY(*find("Canvas/Mask/Setting"), 0.0f, 0.2f);
    game.frames(10);
    EXPECT_EQ(get<ls::RectTransform>("Canvas/Mask/Setting/BtnMute").screenRect().min, ls::Vec2(0, 0));
    // The same point as before now lies on the button.
    gesture({100, 50});
    EXPECT_EQ(ballLog(), (Log{"Press", "TouchUp", "LevelUp 4"}));
}

// Items of a paged grid: a tap picks the item, a drag that starts on an item pages the grid.
TEST_F(PointerTest, DragFromAButtonInsideASurfaceBecomesTheSurfacesDrag) {
    // Only the drag is bound on the grid, so a drag leaves no Press or TouchUp entries in the log.
    json grid =
        node("ImgGrid",
             {box({720, 400}),
              component("TouchSurface", {{"onDrag", {{"target", "Store"}, {"operation", "DrawBall"}}}})},
             {button("Item", {{"target", "Store"}, {"operation", "LevelUp"}, {"argument", 3}}, {0, 0})});
    load({node("Store", {component("Recorder")}), node("Canvas", {component("Canvas")}, {grid})});
    game.frames(1);
    gesture({100, 50}, {{104, 50}});  // a finger's wobble stays a tap
    EXPECT_EQ(get<Recorder>("Store").log, (Log{"LevelUp 3"}));
    // Both moves stay on the item, which covers 0 to 200 across, so the click is not lost by
    // sliding off: the distance travelled turns the gesture into a drag. It then counts from the
    // first move, giving two DrawBall entries and no second LevelUp.
    gesture({100, 50}, {{80, 50}, {40, 50}});
    EXPECT_EQ(get<Recorder>("Store").log, (Log{"LevelUp 3", "DrawBall", "DrawBall"}));
}

TEST_F(PointerTest, CanvasDrawnOverAnotherTakesThePressFirst) {
    // The shade covers the lower half of the screen, 640 of 1280 high, and its image takes presses
    // there.
    auto overlay = [](const char* name, int sortOrder) {
        return node(name, {component("Canvas", {{"sortOrder", sortOrder}})},
                    {node("Shade", {box({720, 640}), component("Image")})});
    };
    // Declared first but sorted over the game's canvas.
    load({node("Ball", {component("Recorder")}), overlay("Loading", 1),
          node("Canvas", {component("Canvas")}, {playArea()})});
    game.frames(1);
    // The first tap is under the shade and must leave no entry; the second, at y = 1000, is above
    // it and reaches the play area.
    gesture({100, 100});
    EXPECT_EQ(ballLog(), Log{});
    gesture({100, 1000});
    EXPECT_EQ(ballLog(), (Log{"Press", "TouchUp"}));
}

TEST_F(PointerTest, SurfaceThatGoesAwayMidGestureGetsNoMore) {
    loadMenu();
    game.frames(1);
    auto& in = game.input();
    in.press({100, 900});
    in.nextFrame();
    in.moveTo({150, 900});
    in.nextFrame();
    // Plays the press and the first move, so the surface already owns the gesture when it is
    // switched off.
    game.frames(2);
    find("Canvas/PlayArea")->setActive(false);
    in.moveTo({200, 900});
    in.nextFrame();
    in.releaseAt({200, 900});
    in.nextFrame();
    // The later move and the release are dropped: no second DrawBall, and no TouchUp to close the
    // gesture.
    game.frames(3);
    EXPECT_EQ(ballLog(), (Log{"Press", "DrawBall"}));
}

// These components are well formed and load without error; what is wrong is a name that leads
// nowhere.
struct BrokenBinding {
    const char* name;
    json component;
    const char* fault;
};
void PrintTo(const BrokenBinding& c, std::ostream* os) { *os << c.name; }

class BrokenBindingTest : public UiTest, public testing::WithParamInterface<BrokenBinding> {};

// A binding that cannot be called is a broken scene, reported when the control starts.
TEST_P(BrokenBindingTest, IsReportedNamingTheNodeAndTheFault) {
    // Loading stays outside the try block, so an error thrown this early would fail the test and
    // not pass for the expected one.
    load({node("Ball", {component("Recorder")}),
          node("Canvas", {component("Canvas")}, {node("Control", {fill(), GetParam().component})})});
    try {
        game.frames(1);
        FAIL() << "no error";
    } catch (const ls::AssetError& e) {
        // The message must give the path of the control as well as the fault, so that the broken
        // node can be found in a large scene.
        EXPECT_NE(std::string(e.what()).find("Canvas/Control"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().fault), std::string::npos) << e.what();
    }
}

// Each case breaks one link of the chain from target node to component to operation, for a button
// or a touch surface.
INSTANTIATE_TEST_SUITE_P(
    Controls, BrokenBindingTest,
    testing::Values(
        BrokenBinding{
            "ButtonNamesAMissingOperation",
            component("Button", {{"target", "Ball"}, {"component", "Recorder"}, {"operation", "Kick"}}),
            "no operation 'Kick'"},
        BrokenBinding{
            "ButtonNamesAMissingComponent",
            component("Button", {{"target", "Ball"}, {"component", "Player"}, {"operation", "LevelUp"}}),
            "no component 'Player'"},
        BrokenBinding{"ButtonWithATargetButNoOperation", component("Button", {{"target", "Ball"}}),
                      "no operation named"},
        BrokenBinding{
            "SurfaceTargetsAMissingNode",
            component("TouchSurface", {{"onRelease", {{"target", "Player"}, {"operation", "TouchUp"}}}}),
            "no node at path 'Player'"}),
    [](const testing::TestParamInfo<BrokenBinding>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui_test
