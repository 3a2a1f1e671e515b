// The loading screen on the headless host: the shipped loading scene, with the main scene's load
// either real or stood in for by a build the test drives, so its progress is whatever a case
// needs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/UISettlementWindow.h"
#include "platform/ui/Image.h"
#include "progress/LoadAsyncScene.h"
#include "progress/MainSceneFixture.h"

namespace progress_test {
namespace {

// A main scene of one node whose build reports what the test says.
struct Scripted {
    bool complete = false;
    float progress = 0;
    int steps = 0;
};

class ScriptedBuild final : public ls::SceneBuild {
public:
    explicit ScriptedBuild(std::shared_ptr<Scripted> s) : s_(std::move(s)) {}
    bool step() override {
        ++s_->steps;
        return s_->complete;
    }
    float progress() const override { return s_->complete ? 1.0f : s_->progress; }
    std::vector<std::unique_ptr<ls::Node>> take() override {
        std::vector<std::unique_ptr<ls::Node>> roots;
        roots.push_back(std::make_unique<ls::Node>("Main"));
        return roots;
    }

private:
    std::shared_ptr<Scripted> s_;
};

class LoadingScreen : public MainScene {
protected:
    // The loading scene, loaded but not started, its main scene stood in for by `script`.
    game::LoadAsyncScene& open(std::shared_ptr<Scripted> script) {
        if (script)
            game().host().setSceneBuilds(
                [script](const std::string& name) -> std::unique_ptr<ls::SceneBuild> {
                    EXPECT_EQ(name, "0");
                    return std::make_unique<ScriptedBuild>(script);
                });
        game().load("Loading");
        return loader();
    }
    game::LoadAsyncScene& loader() {
        ls::Node* n = game().find("Loading");
        auto* c = n ? n->get<game::LoadAsyncScene>() : nullptr;
        if (!c) throw std::runtime_error("no loading screen");
        return *c;
    }
    bool loading() { return game().scene().name() == "Loading"; }
    float bar() { return game().find("Loading/BackGround/ImgBar/ImgFill")->get<ls::Image>()->fillAmount(); }
};

TEST_F(LoadingScreen, AnInstantLoadTakesOverAtTheFirstFrameWhereTheBarIsFull) {
    auto script = std::make_shared<Scripted>();
    script->complete = true;
    open(script);
    float last = 0;
    int frames = 0;
    while (loading() && frames < 1000) {
        last = loader().progressValue;
        EXPECT_FLOAT_EQ(bar(), std::min(last, 1.0f));
        game().frames(1);
        ++frames;
    }
    ASSERT_FALSE(loading());
    EXPECT_EQ(game().scene().name(), "0");
    ASSERT_NE(game().find("Main"), nullptr);
    // The frame before the last one left the bar short of full; the last one filled it.
    EXPECT_LT(last, 1.0f);
    EXPECT_GE(last + 0.02f * 0.3f, 1.0f - 1e-6f);
    EXPECT_NEAR(game().host().time().time(), 1.0 / 0.3, 0.021);
}

TEST_F(LoadingScreen, ALoadHeldAtOrBelowPointEightHoldsTheBarAtItsFirstValuePastPointNine) {
    for (float held : {0.0f, 0.5f, 0.8f / 0.9f}) {
        SCOPED_TRACE(held);
        make();
        auto script = std::make_shared<Scripted>();
        script->progress = held;
        open(script);
        game().seconds(3.1);
        const float first = loader().progressValue;
        EXPECT_GE(first, 0.9f);
        EXPECT_LT(first, 0.9f + 0.02f * 0.3f + 1e-6f);
        game().seconds(20);
        EXPECT_TRUE(loading());
        EXPECT_FLOAT_EQ(loader().progressValue, first);
        EXPECT_FLOAT_EQ(bar(), first);
        EXPECT_LE(loader().async->progress(), 0.8f + 1e-6f);
        EXPECT_FALSE(loader().async->isDone());

        // Once the load completes, the bar goes on and the scene takes over a third of a
        // second later.
        script->complete = true;
        const double at = game().host().time().time();
        ASSERT_TRUE(game().until([&] { return !loading(); }, 2.0));
        EXPECT_NEAR(game().host().time().time() - at, 0.1 / 0.3, 0.03);
    }
}

TEST_F(LoadingScreen, AStartValueOfOneReleasesTheSceneAtOnce) {
    auto script = std::make_shared<Scripted>();
    script->complete = true;
    open(script).progressValue = 1.0f;
    game().frames(1);
    EXPECT_EQ(game().scene().name(), "0");
    EXPECT_EQ(script->steps, 1);
}

// The shipped screen over the real main scene, on a wide screen: the background is adapted, the
// main scene comes up after the bar, and a claim reloads the main scene directly.
TEST_F(LoadingScreen, TheRealMainSceneComesUpBehindTheBarAndAClaimGoesStraightBackToIt) {
    make(1080, 1920);
    open(nullptr);
    game().frames(1);
    // Authored 1280 high for 720 wide.
    EXPECT_EQ(game().find("Loading/BackGround")->get<ls::RectTransform>()->sizeDelta(), ls::Vec2(0, 1920));
    game().seconds(3.0);
    EXPECT_TRUE(loading());
    EXPECT_EQ(game::UIController::instance.get(), nullptr);
    EXPECT_GT(bar(), 0.85f);
    ASSERT_TRUE(game().until([&] { return !loading(); }, 1.0));
    EXPECT_EQ(game().scene().name(), "0");
    EXPECT_NEAR(game().host().time().time(), 1.0 / 0.3, 0.05);
    game().frames(1);
    ASSERT_TRUE(ui().started());
    EXPECT_TRUE(shown("ImgMenuWindow"));

    // The claim's reload: the main scene at once, without the bar.
    window<game::UISettlementWindow>("ImgSettlementWindow").LoadScence();
    const ls::Ref<game::UIController> old(&ui());
    game().frames(2);
    EXPECT_EQ(game().scene().name(), "0");
    EXPECT_FALSE(old);
    EXPECT_TRUE(ui().started());
}

}  // namespace
}  // namespace progress_test
