#pragma once

#include <memory>
#include <string>

#include "game/Game.h"
#include "platform/app/Settings.h"
#include "platform/core/Core.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferencesStore.h"

namespace testing_support {

struct HeadlessOptions {
    uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
    // Real seconds per frame.
    double frameTime = 0.02;
    ls::LocalDateTime now{2024, 6, 1, 12, 0, 0};
    // The built-in defaults unless a test changes them; no settings file is read.
    ls::Settings settings;
    // Set: the game writes its sound levels back into this settings file as a window's game does
    // (`settings` are still what it starts with).
    std::string keptSettingsFile;
    // Empty: progress lives in memory and dies with the fixture; otherwise the directory of the
    // SQLite save, for cases about what survives a restart.
    std::string saveDir;
};

// The game on the headless host with a scripted pointer, a fixed clock and a fixed frame time:
// the fixture of every scenario test.
class HeadlessGame {
public:
    static constexpr size_t kAudioLogPlays = 10000;

    explicit HeadlessGame(HeadlessOptions options = {});
    ~HeadlessGame();

    ls::Host& host() { return game_->host(); }
    ls::Scene& scene() { return host().scene(); }
    ls::ScriptedInput& input() { return input_; }
    ls::FixedClock& clock() { return clock_; }
    game::Game& game() { return *game_; }
    ls::PreferencesStore& prefs() { return game_->prefs(); }

    void load(const std::string& sceneName) { host().loadScene(sceneName); }
    // Advances whole frames of the fixed frame time.
    void frames(int n);
    // Advances frames until at least `realSeconds` of real time have passed.
    void seconds(double realSeconds);
    // Advances frames until `done` holds or `maxRealSeconds` pass; true if it held.
    template <class F>
    bool until(F done, double maxRealSeconds) {
        const double end = host().time().realtimeSinceStartup() + maxRealSeconds;
        while (!done()) {
            if (host().time().realtimeSinceStartup() >= end) return false;
            frames(1);
        }
        return true;
    }
    void setFrameTime(double t) { options_.frameTime = t; }

    // A tap at pixel (x, y) from the lower-left corner: down in one frame, up in the next.
    void tap(float x, float y);

    ls::Node* find(const std::string& path) { return scene().findPath(path); }

private:
    HeadlessOptions options_;
    ls::ScriptedInput input_;
    ls::FixedClock clock_;
    std::unique_ptr<game::Game> game_;
};

}  // namespace testing_support
