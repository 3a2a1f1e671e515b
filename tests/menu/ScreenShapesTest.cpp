// The main menu in windows of every shape: the game lays itself out on the portrait screen in
// the middle of the window, and a click, from SDL's window points to the game's pixels, lands on
// the same button at the same spot of that screen. The bars beside or above the screen are not
// the game's.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/core/Clock.h"
#include "platform/input/SdlInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "progress/UIController.h"

namespace {

// The game in a window of `width` x `height` points (as many pixels), fed SDL's mouse events.
class WindowedMenu {
public:
    WindowedMenu(int width, int height) : height_(height) {
        game::UIController::lastLv = 0;
        game::UIController::curTim = 0;
        game::GameOptions o;
        const ls::Screen screen = ls::portraitScreen(width, height);
        o.screenWidth = screen.width;
        o.screenHeight = screen.height;
        o.sdlInput = true;
        o.inMemoryPrefs = true;
        o.manualAdClock = true;
        o.clock = &clock_;
        game_ = std::make_unique<game::Game>(o);
        game_->host().screen() = screen;
        game_->sdlInput()->setSizes({width, height}, {width, height});
        game_->host().loadScene("0");
        frames(3);
    }

    const ls::Screen& screen() { return game_->host().screen(); }
    ls::Node* node(const std::string& path) { return game_->host().scene().findPath("UIRoot/" + path); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game_->host().frame(1.0 / 60);
    }
    // A click at a window point, counted from the top-left corner as SDL gives it.
    void click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            game_->handleEvent(e);
            frames(1);
        }
    }
    // A click at a point of the portrait screen given in fractions of it, from its lower-left.
    void clickScreen(ls::Vec2 fraction) {
        const ls::Screen& s = screen();
        const float x = static_cast<float>(s.left) + fraction.x * static_cast<float>(s.width);
        const float y = static_cast<float>(s.bottom) + fraction.y * static_cast<float>(s.height);
        click(static_cast<int>(x), static_cast<int>(static_cast<float>(height_) - y));
    }
    // Clicks so far of every button of the scene, by node path.
    std::map<std::string, int> clicks() {
        std::vector<ls::Button*> all;
        for (auto& root : game_->host().scene().roots()) root->getAllInChildren<ls::Button>(all, true);
        std::map<std::string, int> out;
        for (ls::Button* b : all) out[b->node()->path()] = b->clicks();
        return out;
    }
    // The buttons that clicked during `action`.
    template <class F>
    std::vector<std::string> clickedBy(F action) {
        const auto before = clicks();
        action();
        std::vector<std::string> clicked;
        for (auto& [path, n] : clicks())
            if (n != before.at(path)) clicked.push_back(path);
        return clicked;
    }

private:
    int height_;
    ls::FixedClock clock_{{2024, 6, 1, 12, 0, 0}};
    std::unique_ptr<game::Game> game_;
};

const char* const kButtons[] = {
    "ImgMenuWindow/ImgDown/BtnRole",
    "ImgMenuWindow/ImgDown/BtnLuckDraw",
    "ImgMenuWindow/ImgUp/BtnSetting",
};

struct Shape {
    int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << " x " << s.height; }

class ScreenShapes : public testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, AClickAtTheSameSpotOfTheScreenPressesTheSameButton) {
    // Where the buttons are on the screen of the phone the layout is authored for.
    std::map<std::string, ls::Vec2> spots;
    {
        WindowedMenu reference(720, 1280);
        for (const char* b : kButtons) {
            ls::Node* n = reference.node(b);
            ASSERT_NE(n, nullptr) << b;
            spots[b] = ls::frameOf(*n).bounds().center() / ls::Vec2(720, 1280);
        }
    }
    const Shape shape = GetParam();
    for (const char* b : kButtons) {
        SCOPED_TRACE(b);
        // A fresh game each time: a click opens a window or a panel.
        WindowedMenu menu(shape.width, shape.height);
        const std::string path = std::string("UIRoot/") + b;
        EXPECT_EQ(menu.clickedBy([&] { menu.clickScreen(spots[b]); }), std::vector<std::string>{path});
    }
}

TEST_P(ScreenShapes, ClicksOnTheBarsReachNothing) {
    const Shape shape = GetParam();
    WindowedMenu menu(shape.width, shape.height);
    const ls::Screen s = menu.screen();
    if (s.width == shape.width && s.height == shape.height) GTEST_SKIP() << "no bars in this shape";
    // A wide window's bars are at its sides, a tall one's above and below; each click is level
    // with a button of the screen, or in line with one.
    std::vector<std::pair<int, int>> onBars;
    for (int y : {shape.height / 2, shape.height - shape.height / 8}) {
        if (s.left > 0) onBars.push_back({s.left / 2, y});
        if (s.left > 0) onBars.push_back({shape.width - s.left / 2, y});
    }
    if (s.bottom > 0) onBars.push_back({shape.width / 4, shape.height - s.bottom / 2});
    ASSERT_FALSE(onBars.empty());
    for (const std::pair<int, int>& at : onBars) {
        SCOPED_TRACE(std::to_string(at.first) + "," + std::to_string(at.second));
        EXPECT_TRUE(menu.clickedBy([&] { menu.click(at.first, at.second); }).empty());
    }
    // And the game goes on taking clicks on its screen.
    const ls::Vec2 store = ls::frameOf(*menu.node(kButtons[0])).bounds().center() /
                           ls::Vec2(static_cast<float>(s.width), static_cast<float>(s.height));
    EXPECT_EQ(menu.clickedBy([&] { menu.clickScreen(store); }).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenShapes,
                         testing::Values(Shape{720, 1280}, Shape{1080, 1920}, Shape{1280, 720},
                                         Shape{800, 600}, Shape{720, 1600}),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
