#pragma once

#include <memory>

#include "platform/core/Core.h"

namespace ls {
class Image;
class RectTransform;
class SceneLoadOperation;
}  // namespace ls

namespace game {

// The loading screen: builds the main scene in the background and fills its bar by a law of its
// own, 0.3 per second up to 0.9, then on only once the real load has passed 0.8, letting the new
// scene take over when the bar is full. From 0 it shows for about 3.3 s even when loading is
// instant. It lives in the loading scene only, which the scene it loads replaces.
class LoadAsyncScene : public ls::Behaviour<LoadAsyncScene> {
public:
    static constexpr const char* kTypeName = "LoadAsyncScene";

    // Scene fields.
    ls::Ref<ls::Image> progressBar;
    float progressValue = 0;
    // The scene to load, by its name: this number in decimal.
    int scenceNum = 0;
    // The load in progress.
    std::shared_ptr<ls::SceneLoadOperation> async;
    ls::Ref<ls::RectTransform> backGround;

    void reflect(ls::FieldVisitor& f) override;
    void start() override;

    // The loading routine; resumes once per frame.
    ls::Sequence LoadScene();
};

}  // namespace game
