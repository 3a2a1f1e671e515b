#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSource.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"

namespace ls {

// The physics world as the host sees it: integrate exactly one step of `h` game seconds, then
// deliver that step's contacts and triggers.
class Simulation {
public:
    virtual ~Simulation() = default;
    virtual void step(float h) = 0;
};

// Draws the scene at the end of a frame (the null renderer draws nothing).
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(Scene& scene) = 0;
};

// Engine work that advances once per frame after the components' own per-frame work (tweens).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void advance(const Time& time) = 0;
};

// Watches the frame loop from outside the game (a journal being recorded or replayed): told
// before anything of a frame runs, so it can set what the frame will see, and after all of it.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void frameBegins(double realDt) = 0;
    virtual void frameEnded() = 0;
};

struct HostConfig {
    uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
    // Physics steps run in one frame at the most; the rest of a long frame is dropped.
    int maxStepsPerFrame = 10;
    // False when nothing will ever draw the scene (the headless game): state that only drawing
    // reads, such as where trails and particles are, is then not kept.
    bool drawn = true;
};

// Owns the scene and the engine services and runs frames in the documented order.
class Host {
public:
    explicit Host(HostConfig config = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Screen& screen() { return screen_; }
    const Clock& clock() const { return *clock_; }
    void setClock(const Clock* clock) { clock_ = clock ? clock : &systemClock_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    const HostConfig& config() const { return config_; }

    void setInputBackend(InputBackend* backend) { inputBackend_ = backend; }
    void setSimulation(Simulation* sim) { simulation_ = sim; }
    void setPresenter(Presenter* presenter) { presenter_ = presenter; }
    // The host keeps its scene source until after its scene is gone.
    void setSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
    void addFrameSystem(FrameSystem* system) { frameSystems_.push_back(system); }
    // One at a time; null removes it.
    void setFrameObserver(FrameObserver* observer) { observer_ = observer; }

    // Loads a scene at once (start-up; during play use Scene::requestLoad).
    void loadScene(const std::string& name);
    // Builds the roots of a scene from the scene source without touching the live scene.
    std::vector<std::unique_ptr<Node>> loadSceneRoots(const std::string& name);
    // The same a piece at a time, for a load in the background.
    std::unique_ptr<SceneBuild> sceneBuild(const std::string& name);
    // Tests put builds of their own making in the place of the scene files'; null: the files.
    using SceneBuilds = std::function<std::unique_ptr<SceneBuild>(const std::string& name)>;
    void setSceneBuilds(SceneBuilds builds) { sceneBuilds_ = std::move(builds); }

    // One frame of `realDt` real seconds.
    void frame(double realDt);

    // A paused host's frames advance nothing of the game: no game or real time, physics steps,
    // updates, tweens, delayed calls, queued main-thread work or scene loads. Input is read and
    // dropped, so nothing pressed during the pause acts when it ends, and the scene is still
    // drawn (a pause overlay shows). Only the paused ticks run.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // The game asks to end: the program leaves its frame loop after the frame that asked.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Called with the real length of every paused frame: what must keep going while the game
    // waits, such as the clock offline earnings count from. One per owner; an empty tick removes.
    using PausedTick = std::function<void(double realDt)>;
    void setPausedTick(const void* owner, PausedTick tick);
    int stepsLastFrame() const { return stepsLastFrame_; }
    uint64_t totalSteps() const { return totalSteps_; }

private:
    void physicsStep();

    HostConfig config_;
    Time time_;
    Scheduler scheduler_;
    Random random_;
    Input input_;
    Screen screen_;
    SystemClock systemClock_;
    const Clock* clock_;
    MainThreadQueue mainThread_;
    Services services_;
    std::unique_ptr<SceneSource> sceneSource_;
    std::unique_ptr<Scene> scene_;
    InputBackend* inputBackend_ = nullptr;
    Simulation* simulation_ = nullptr;
    Presenter* presenter_ = nullptr;
    std::vector<FrameSystem*> frameSystems_;
    FrameObserver* observer_ = nullptr;
    SceneBuilds sceneBuilds_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
    uint64_t totalSteps_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    std::vector<std::pair<const void*, PausedTick>> pausedTicks_;
};

template <class S>
S* Component::service() const {
    return host().services().get<S>();
}

}  // namespace ls
