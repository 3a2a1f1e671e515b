/*
 * Loads small scenes that each hold one malformed component field and checks that the load throws
 * ls::AssetError with the fault in its message. The cases cover unknown enum words, bindings of
 * the wrong shape, and references to nodes or components that are not there.
 */
#include "ui/UiScene.h"

namespace ui_test {
namespace {

struct BadField {
    const char* name;
    json component;
    const char* fault;
};
// GoogleTest finds this by overload and prints the case name in place of the raw fields.
void PrintTo(const BadField& c, std::ostream* os) { *os << c.name; }

class BadFieldTest : public UiTest, public testing::WithParamInterface<BadField> {};

TEST_P(BadFieldTest, FailsTheLoadSayingWhatIsWrong) {
    // Plain exists but has no components, so a path to it resolves and only the rect lookup on it
    // can fail.
    const json scene = {node("Canvas", {component("Canvas")},
                             {node("Thing", {fill(), GetParam().component}), node("Plain", {})})};
    try {
        load(scene);
        // FAIL records a failure and returns without throwing, so the handler below does not see
        // it.
        FAIL() << "loaded";
    } catch (const ls::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().fault), std::string::npos) << e.what();
    }
}

// The name of each case becomes part of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    testing::Values(
        BadField{"FillMethod", component("Image", {{"fillMethod", "Diagonal"}}),
                 "unknown value 'Diagonal' (expected one of None, Horizontal, Vertical, Radial)"},
        BadField{"Alignment", component("Text", {{"alignment", "Centre"}}), "unknown value 'Centre'"},
        BadField{"Constraint", component("GridLayout", {{"constraint", "Rows"}}), "unknown value 'Rows'"},
        BadField{"BindingNotAnObject", component("TouchSurface", {{"onRelease", "Ball/TouchUp"}}),
                 "TouchSurface field 'onRelease'"},
        BadField{"BindingWithAStrayKey",
                 component("TouchSurface",
                           {{"onDrag", {{"target", "Ball"}, {"operation", "DrawBall"}, {"every", 1}}}}),
                 "unknown key 'every'"},
        BadField{"SliderFillWithoutARect", component("Slider", {{"fillRect", "Canvas/Plain"}}),
                 "lacks the referenced component"},
        BadField{"ButtonTargetMissing", component("Button", {{"target", "Nowhere"}, {"operation", "Go"}}),
                 "no node at path 'Nowhere'"}),
    [](const testing::TestParamInfo<BadField>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui_test
