#pragma once

#include <cstdint>

namespace ls {

// The host's clocks. Game time is real time multiplied by the time scale; delayed calls and
// game-time waits count it. Real time counts the host's frames at their real length.
class Time {
public:
    // Game seconds since the host started.
    double time() const { return gameTime_; }
    // Game seconds of this frame; inside a physics step, the step length.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    // Game seconds of this frame, also when asked inside a physics step.
    float frameDeltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // A new step length takes effect at the next physics step.
    void setFixedDeltaTime(float h) { fixedDeltaTime_ = h > 1e-5f ? h : 1e-5f; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    double realtimeSinceStartup() const { return realTime_; }
    uint64_t frameCount() const { return frameCount_; }

    // Host side.
    void beginFrame(double realDt) {
        ++frameCount_;
        unscaledDeltaTime_ = static_cast<float>(realDt);
        realTime_ += realDt;
        deltaTime_ = static_cast<float>(realDt * timeScale_);
        gameTime_ += static_cast<double>(deltaTime_);
    }
    void setInFixedStep(bool v) { inFixedStep_ = v; }

private:
    double gameTime_ = 0;
    double realTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace ls
