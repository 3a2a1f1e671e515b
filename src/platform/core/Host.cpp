#include "platform/core/Host.h"

#include <algorithm>
#include <stdexcept>

namespace ls {

namespace {
// Step lengths are floats; accumulated game time must not lose a step to rounding.
constexpr double kStepEpsilon = 1e-7;
}  // namespace

Host::Host(HostConfig config)
    : config_(std::move(config)),
      scheduler_(time_),
      random_(config_.seed),
      clock_(&systemClock_),
      scene_(std::make_unique<Scene>(*this)) {
    screen_.width = config_.screenWidth;
    screen_.height = config_.screenHeight;
}

Host::~Host() {
    // Sequences hold frames of components; end them before the scene goes, and the scene before
    // the source its nodes came from.
    scheduler_.clear();
    scene_.reset();
    sceneSource_.reset();
}

void Host::loadScene(const std::string& name) { scene_->loadNow(name); }

std::vector<std::unique_ptr<Node>> Host::loadSceneRoots(const std::string& name) {
    if (!sceneSource_) throw std::logic_error("Host: no scene source to load scene '" + name + "' from");
    return sceneSource_->loadSceneRoots(name);
}

std::unique_ptr<SceneBuild> Host::sceneBuild(const std::string& name) {
    if (sceneBuilds_) return sceneBuilds_(name);
    if (!sceneSource_) throw std::logic_error("Host: no scene source to build scene '" + name + "' from");
    return sceneSource_->sceneBuild(name);
}

void Host::physicsStep() {
    const float h = time_.fixedDeltaTime();
    time_.setInFixedStep(true);
    scene_->startPending();
    scene_->fixedUpdateAll();
    if (simulation_) simulation_->step(h);
    time_.setInFixedStep(false);
    scene_->flushDestroys();
    ++totalSteps_;
}

// The frame order. Keep this function in the same order as the architecture notes.
void Host::setPausedTick(const void* owner, PausedTick tick) {
    std::erase_if(pausedTicks_, [owner](const auto& t) { return t.first == owner; });
    if (tick) pausedTicks_.emplace_back(owner, std::move(tick));
}

void Host::frame(double realDt) {
    if (observer_) observer_->frameBegins(realDt);
    if (paused_) {
        input_.beginFrame();
        Input dropped;
        if (inputBackend_) inputBackend_->poll(dropped);
        // A tick may remove itself.
        const auto ticks = pausedTicks_;
        for (const auto& [owner, tick] : ticks) tick(realDt);
        if (presenter_) presenter_->present(*scene_);
        if (observer_) observer_->frameEnded();
        return;
    }
    time_.beginFrame(realDt);
    mainThread_.drain();

    // 1. Input.
    input_.beginFrame();
    if (inputBackend_) inputBackend_->poll(input_);

    // 2. Physics steps, as many as the game time of this frame makes due. The step length is
    // read afresh for every step, so a change made during a step applies from the next one.
    scene_->startPending();
    accumulator_ += time_.frameDeltaTime();
    stepsLastFrame_ = 0;
    while (accumulator_ + kStepEpsilon >= time_.fixedDeltaTime()) {
        if (stepsLastFrame_ >= config_.maxStepsPerFrame) {
            // After a long frame, drop the backlog rather than spiral.
            accumulator_ = 0;
            break;
        }
        accumulator_ -= time_.fixedDeltaTime();
        physicsStep();
        ++stepsLastFrame_;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    // 3. Per-frame work of the started components; tweens and other frame systems after it.
    scene_->startPending();
    scene_->updateAll();
    for (FrameSystem* s : frameSystems_) s->advance(time_);

    // 4. Delayed calls, then timed sequences.
    scheduler_.runDue();

    // 5. Deferred destroys, then a requested scene load, or the next piece of a background load.
    scene_->flushDestroys();
    scene_->applyPendingLoad();

    // 6. Render.
    if (presenter_) presenter_->present(*scene_);
    if (observer_) observer_->frameEnded();
}

}  // namespace ls
