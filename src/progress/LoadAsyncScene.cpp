#include "progress/LoadAsyncScene.h"

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/WindowPattern.h"

namespace game {

namespace {

// The bar's speed in fill per second, where it waits for the real load, and the real load's
// progress that lets it go on.
constexpr float kBarSpeed = 0.3f;
constexpr float kBarWait = 0.9f;
constexpr float kLoadPassed = 0.8f;

}  // namespace

void LoadAsyncScene::reflect(ls::FieldVisitor& f) {
    f("progressBar", progressBar);
    f("progressValue", progressValue);
    f("scenceNum", scenceNum);
    f("backGround", backGround);
}

void LoadAsyncScene::start() {
    startSequence(LoadScene());
    if (ls::RectTransform* rect = backGround.get()) window::heightForm(rect->node(), host().screen().width);
}

ls::Sequence LoadAsyncScene::LoadScene() {
    async = scene().loadInBackground(std::to_string(scenceNum));
    async->setAllowSceneActivation(false);
    for (;;) {
        if (async->isDone()) co_return;
        if (progressValue < kBarWait || async->progress() > kLoadPassed)
            progressValue += time().deltaTime() * kBarSpeed;
        if (ls::Image* bar = progressBar.get()) bar->setFillAmount(progressValue);
        if (progressValue >= 1.0f) async->setAllowSceneActivation(true);
        co_await ls::nextFrame();
    }
}

}  // namespace game
