/*
 * Builds small canvases from JSON and compares the pixel rects that come out with values worked
 * out by hand. Coordinates start at the lower-left corner of a screen of 720 x 1280, with y going
 * up. The tests go from single elements (anchors, pivot, scale, turn) to those that place others,
 * the grid and the slider, and end with the part of an image that is drawn. Several change a node,
 * a field or the screen and query again without a frame in between, so results must follow the
 * current state.
 */
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/UiScene.h"

namespace ui_test {
namespace {

// The text given as what is printed on failure and tells apart several rects checked in one test.
void expectRect(const ls::Rect& r, ls::Vec2 min, ls::Vec2 size, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.size.x, size.x, 1e-3f) << what;
    EXPECT_NEAR(r.size.y, size.y, 1e-3f) << what;
}

// An element's size is the anchor span times the parent's size, plus sizeDelta; its pivot then
// sits at the matching point of the anchor span, moved by position. Each case gives the resulting
// lower-left corner and size for two screen widths.
struct RectCase {
    const char* name;
    ls::Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    ls::Vec2 min720, size720;    // on a 720 x 1280 screen
    ls::Vec2 min1080, size1080;  // on a 1080 x 1280 screen
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// Also used by the plain TEST_F tests below, which have no parameter and so must not call
// GetParam.
class RectLayoutTest : public UiTest, public testing::WithParamInterface<RectCase> {};

// The screen is read at every use: the same scene, unchanged, follows a change of width.
TEST_P(RectLayoutTest, ScreenRectFollowsAnchorsPivotAndSizeOffsets) {
    const RectCase& c = GetParam();
    // Window fills the canvas, so Box is measured against the whole screen.
    load({node(
        "Canvas", {component("Canvas")},
        {node("Window", {fill()},
              {node("Box", {rect(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta)}, {}, c.position)})})});
    auto& box = get<ls::RectTransform>("Canvas/Window/Box");
    expectRect(box.screenRect(), c.min720, c.size720, "720 wide");
    // No frame runs after this change, so a rect kept from the first query would fail the second.
    host().screen().width = 1080;
    expectRect(box.screenRect(), c.min1080, c.size1080, "1080 wide");
}

// Centred: the anchor is at (360, 640) and half of 200 x 100 comes off, giving (260, 590); at 1080
// wide the anchor moves to 540 and the corner to 440. StretchedBoxOffCentre: anchors at 0.25 and
// 0.75 of 720 span 180 to 540, so the width is 360 and the offset of 30 moves the left edge to
// 210. At 1080 the span is 270 to 810, which gives 300 and 540.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    testing::Values(RectCase{"Centred",
                             {0.5f, 0.5f},
                             {0.5f, 0.5f},
                             {0.5f, 0.5f},
                             {200, 100},
                             {0, 0},
                             {260, 590},
                             {200, 100},
                             {440, 590},
                             {200, 100}},
                    RectCase{"LowerLeftCorner",
                             {0, 0},
                             {0, 0},
                             {0, 0},
                             {50, 60},
                             {10, 20},
                             {10, 20},
                             {50, 60},
                             {10, 20},
                             {50, 60}},
                    RectCase{"UpperRightCorner",
                             {1, 1},
                             {1, 1},
                             {1, 1},
                             {100, 100},
                             {-10, -10},
                             {610, 1170},
                             {100, 100},
                             {970, 1170},
                             {100, 100}},
                    // A top bar: stretched across, 200 high, with 20 px margins left and right.
                    RectCase{"TopBar",
                             {0, 1},
                             {1, 1},
                             {0.5f, 1},
                             {-40, 200},
                             {0, 0},
                             {20, 1080},
                             {680, 200},
                             {20, 1080},
                             {1040, 200}},
                    RectCase{"StretchedBoxOffCentre",
                             {0.25f, 0},
                             {0.75f, 0.5f},
                             {0.5f, 0.5f},
                             {0, 0},
                             {30, 0},
                             {210, 0},
                             {360, 640},
                             {300, 0},
                             {540, 640}}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST_F(RectLayoutTest, ScaleAndTurnApplyAboutThePivotAndCarryDown) {
    // The child hangs by its own upper-right corner from the parent's upper-right corner, so it
    // shows whether the parent's scale reaches both position and size.
    json scaled = node("Scaled", {box({200, 200})}, {node("Child", {rect({1, 1}, {1, 1}, {1, 1}, {50, 50})})},
                       {100, 100});
    scaled["scale"] = {1.5, 1.5, 1};
    json turned = node("Turned", {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20})}, {}, {0, 0});
    turned["rotation"] = {0, 0, 90};
    load({node("Canvas", {component("Canvas")}, {scaled, turned})});

    // Pivot at its lower-left corner: it grows up and right from (100, 100).
    expectRect(get<ls::RectTransform>("Canvas/Scaled").screenRect(), {100, 100}, {300, 300}, "scaled");
    // Unscaled, the child starts at 200 - 50 = 150 inside its parent; scaled, that is 100 + 1.5 *
    // 150 = 325, and its size is 1.5 * 50 = 75.
    expectRect(get<ls::RectTransform>("Canvas/Scaled/Child").screenRect(), {325, 325}, {75, 75}, "child");

    auto& bar = get<ls::RectTransform>("Canvas/Turned");
    // The bar of 200 x 20 stands upright after the quarter turn about the screen centre (360,
    // 640), so its rect is 20 x 200.
    expectRect(bar.screenRect(), {350, 540}, {20, 200}, "turned");
    // The first point lies only in the turned bar. The second would be inside the bar if it still
    // lay flat, from 260 to 460 across, so the hit test has to apply the rotation.
    EXPECT_TRUE(bar.containsScreenPoint({360, 720}));
    EXPECT_FALSE(bar.containsScreenPoint({440, 640}));
}

TEST_F(RectLayoutTest, MovingTheNodeMovesTheElement) {
    load({node("Canvas", {component("Canvas")},
               {node("Window", {fill()}, {node("Setting", {box({100, 50})}, {}, {0, 256})})})});
    ls::Node* setting = find("Canvas/Window/Setting");
    auto& rt = get<ls::RectTransform>("Canvas/Window/Setting");
    // With its anchors at the lower-left corner the anchored position equals the local position,
    // and the two stay in step whichever one is written.
    EXPECT_EQ(rt.anchoredPosition(), ls::Vec2(0, 256));
    setting->setLocalPosition({40, 0, 0});
    expectRect(rt.screenRect(), {40, 0}, {100, 50}, "after the move");
    rt.setAnchoredPosition({5, 6});
    EXPECT_EQ(setting->localPosition(), ls::Vec3(5, 6, 0));
}

// The distance marker: a world point through the main camera lands on the marker's pivot,
// either written into the local position (anchors at the lower-left of a full-screen window) or
// placed with setScreenPosition whatever the anchors.
TEST_F(RectLayoutTest, MarkerStandsAtTheProjectedWorldPoint) {
    load({node("Camera", {component("Camera")}),
          node("Canvas", {component("Canvas")},
               {node("ImgGameWindow", {fill()},
                     {node("ImgDir", {rect({0, 0}, {0, 0}, {0.5f, 0.5f}, {80, 40})}),
                      node("Other", {rect({1, 1}, {1, 1}, {0, 1}, {80, 40})})})})});
    ls::Node* cam = find("Camera");
    // The camera is raised, set back and tilted so that the projection is not a trivial one.
    cam->setLocalPosition({0, 5, -10});
    cam->setLocalEulerAngles({15, 0, 0});
    const auto& camera = get<ls::Camera>("Camera");
    const ls::Vec3 ball(2, 0.5f, 30);
    const ls::Vec3 screenPoint = camera.worldToScreenPoint(ball, host().screen());
    const ls::Vec2 onCanvas = ls::worldToCanvas(camera, ball, host().screen());
    // On this canvas one unit is one pixel, so both ways of projecting must agree exactly.
    EXPECT_EQ(onCanvas, ls::Vec2(screenPoint));

    // Works without conversion because the anchors are at the window's lower-left corner, where
    // local position and screen pixels coincide. The pivot is the middle of the marker, so the
    // centre of the rect is compared.
    find("Canvas/ImgGameWindow/ImgDir")->setLocalPosition(screenPoint);
    const ls::Rect marker = get<ls::RectTransform>("Canvas/ImgGameWindow/ImgDir").screenRect();
    EXPECT_NEAR(marker.center().x, onCanvas.x, 1e-3f);
    EXPECT_NEAR(marker.center().y, onCanvas.y, 1e-3f);

    auto& other = get<ls::RectTransform>("Canvas/ImgGameWindow/Other");
    // Other is anchored at the upper-right corner with its pivot at its own upper-left, so writing
    // the pixel position straight into the node would put it in the wrong place; the call has to
    // allow for the anchors.
    other.setScreenPosition(onCanvas);
    // The origin of the element's frame is its pivot, so this reads back where the pivot landed.
    EXPECT_NEAR(other.frame().toScreenPoint({0, 0}).x, onCanvas.x, 1e-3f);
    EXPECT_NEAR(other.frame().toScreenPoint({0, 0}).y, onCanvas.y, 1e-3f);
}

// A grid at the lower-left corner of the screen with children named "0", "1" and so on. They start
// as boxes of 10 x 10, so a child the grid has resized is easy to tell from one it has left alone.
json gridScene(json gridFields, int items, ls::Vec2 gridSize) {
    // Starting from an explicit array keeps the list an array even with no items; a default json
    // value would be null.
    json children = json::array();
    for (int i = 0; i < items; ++i) children.push_back(node(std::to_string(i), {box({10, 10})}));
    return {node("Canvas", {component("Canvas")},
                 {node("Grid", {rect({0, 0}, {0, 0}, {0, 0}, gridSize), component("GridLayout", gridFields)},
                       children)})};
}

TEST_F(RectLayoutTest, GridLaysActiveChildrenOutRowByRowFromTheTop) {
    load(gridScene({{"cellSize", {180, 150}}, {"spacing", {20, 10}}}, 5, {600, 400}));
    // Child 1 drops out, so the active ones close up: 2 takes the second cell and 4 starts the
    // second row.
    find("Canvas/Grid/1")->setActive(false);
    game.frames(1);
    auto cell = [&](const char* name) {
        return get<ls::RectTransform>(std::string("Canvas/Grid/") + name).screenRect();
    };
    // Three cells and two gaps need 3 * 180 + 2 * 20 = 580 of the 600 available; a fourth would
    // need 780.
    EXPECT_EQ(get<ls::GridLayout>("Canvas/Grid").columns(), 3);
    // Rows hang from the top edge at 400: the first starts at 400 - 150 = 250 and the second,
    // after a gap of 10, at 90.
    expectRect(cell("0"), {0, 250}, {180, 150}, "first");
    expectRect(cell("2"), {200, 250}, {180, 150}, "second active");
    expectRect(cell("3"), {400, 250}, {180, 150}, "third active");
    expectRect(cell("4"), {0, 90}, {180, 150}, "second row");
    expectRect(cell("1"), {0, 0}, {10, 10}, "inactive, untouched");

    // The screen adaptation of the cell size shows at once: two columns fit now.
    auto& grid = get<ls::GridLayout>("Canvas/Grid");
    // Cells grow by 1.5 to 270 x 225. Two need 560 and three would need 850, so child 3, the third
    // active one, wraps.
    grid.setCellSize(grid.cellSize() * (1080.0f / 720.0f));
    EXPECT_EQ(grid.columns(), 2);
    // The lower edge comes to -60, below the grid: rows that do not fit run over and are not
    // squeezed.
    expectRect(cell("3"), {0, 400 - 225 - 10 - 225}, {270, 225}, "wrapped");
}

TEST_F(RectLayoutTest, GridOfOneRowKeepsPagesSideBySide) {
    // Three pages of 720 need 2160, more than the 1440 of the grid. The single fixed row must keep
    // the third page at x = 1440 where wrapping would put it in a second row.
    load(gridScene({{"cellSize", {720, 900}}, {"constraint", "FixedRowCount"}, {"constraintCount", 1}}, 3,
                   {1440, 900}));
    game.frames(1);
    for (int i = 0; i < 3; ++i)
        expectRect(get<ls::RectTransform>("Canvas/Grid/" + std::to_string(i)).screenRect(),
                   {720.0f * static_cast<float>(i), 0}, {720, 900}, "page " + std::to_string(i));
}

// The value passed to setValue, then the value expected to be stored and its share of the range
// from 0 to 1.
struct SliderCase {
    float minValue, maxValue, set;
    float value, normalized;
};

class SliderTest : public UiTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTest, ValueStaysInRangeAndDrawsTheFillAndHandle) {
    const SliderCase& c = GetParam();
    // The slider finds its fill and handle by scene path, so renaming these nodes means changing
    // the paths in its fields too. The handle sits one level deeper, inside a full-size parent.
    load({node(
        "Canvas", {component("Canvas")},
        {node("RecordSlider",
              {box({400, 20}), component("Slider", {{"minValue", c.minValue},
                                                    {"maxValue", c.maxValue},
                                                    {"fillRect", "Canvas/RecordSlider/Fill"},
                                                    {"handleRect", "Canvas/RecordSlider/HSA/Img"}})},
              {node("Fill", {fill()}),
               node("HSA", {fill()}, {node("Img", {rect({0, 0}, {0, 1}, {0.5f, 0.5f}, {20, 0})})})})})});
    auto& slider = get<ls::Slider>("Canvas/RecordSlider");
    slider.setValue(c.set);
    // NaN equals nothing, itself included, so these checks also fail if a NaN gets through.
    EXPECT_FLOAT_EQ(slider.value(), c.value);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), c.normalized);
    const ls::Rect fillRect = get<ls::RectTransform>("Canvas/RecordSlider/Fill").screenRect();
    // On a slider 400 px wide a share of 0.75 gives a fill of 300 px from the left edge, with the
    // handle centred at 300.
    EXPECT_NEAR(fillRect.size.x, 400 * c.normalized, 1e-3f);
    EXPECT_NEAR(fillRect.min.x, 0, 1e-3f);
    EXPECT_NEAR(get<ls::RectTransform>("Canvas/RecordSlider/HSA/Img").screenRect().center().x,
                400 * c.normalized, 1e-3f);
}

// Values outside the range go to the nearer end, infinity to the top and NaN to the bottom. In the
// range 10 to 20 a value of 15 is a share of 0.5. The last case has no range at all (5 to 5),
// where the share must come out as 0 and not as 0 / 0.
INSTANTIATE_TEST_SUITE_P(Values, SliderTest,
                         testing::Values(SliderCase{0, 1, 0.75f, 0.75f, 0.75f},  // record 1500 of 2000
                                         SliderCase{0, 1, -0.5f, 0, 0}, SliderCase{0, 1, 3, 1, 1},
                                         SliderCase{0, 1, 0.0f / 0.0f, 0, 0},     // 0 / 0 on a fresh install
                                         SliderCase{0, 1, 1500.0f / 0.0f, 1, 1},  // a record over no target
                                         SliderCase{10, 20, 15, 15, 0.5f}, SliderCase{5, 5, 5, 5, 0}));

TEST(ImageFillTest, FillAmountStaysAShareAndCutsTheDrawnPart) {
    // The image needs no scene or node for this, as the fill is worked out from its own fields and
    // the rect passed in.
    ls::Image img;
    img.setFillMethod(ls::FillMethod::Horizontal);
    // Pairs of the amount set and the amount read back; a score divided by a zero target must
    // count as nothing filled.
    const std::pair<float, float> cases[] = {
        {1000.0f / 2000.0f, 0.5f}, {0.0f / 0.0f, 0}, {-0.25f, 0}, {1.5f, 1}, {1.0f, 1}};
    for (auto [set, expected] : cases) {
        img.setFillAmount(set);
        EXPECT_FLOAT_EQ(img.fillAmount(), expected) << set;
    }
    img.setFillAmount(0.25f);
    // The rect starts away from the origin, so a cut that loses the corner shows up. A quarter
    // leaves 100 of 400 px from the left or 10 of 40 px from the bottom.
    const ls::Rect full{{10, 20}, {400, 40}};
    expectRect(img.filledPart(full), {10, 20}, {100, 40}, "horizontal");
    img.setFillMethod(ls::FillMethod::Vertical);
    expectRect(img.filledPart(full), {10, 20}, {400, 10}, "vertical");
    // A radial fill has no smaller rect to report, so the full one is returned whatever the
    // amount.
    img.setFillMethod(ls::FillMethod::Radial);
    expectRect(img.filledPart(full), {10, 20}, {400, 40}, "radial");
}

}  // namespace
}  // namespace ui_test
