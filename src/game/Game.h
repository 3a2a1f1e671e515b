#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/input/Input.h"

namespace ls {
class AudioSystem;
class Device;
class PreferencesStore;
}  // namespace ls

namespace game {

struct GameOptions {
    std::string assetDir = LONGSHOT_ASSET_DIR;
    uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
    // Null: the system clock.
    const ls::Clock* clock = nullptr;
    // Null: no input at all.
    ls::InputBackend* input = nullptr;
    // Where progress.db lives; empty: the player's data directory.
    std::string saveDir;
    // Keep progress in memory only, leaving nothing on disk.
    bool inMemoryPrefs = false;
};

// The game as one object: a host with every engine service the game needs and all component
// types registered. The program and the scenario tests build the game the same way.
class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    ls::Host& host() { return *host_; }
    const GameOptions& options() const { return options_; }

    ls::AudioSystem& audio() { return *audio_; }
    ls::Device& device() { return *device_; }
    ls::PreferencesStore& prefs() { return *prefs_; }

private:
    GameOptions options_;
    std::unique_ptr<ls::AudioSystem> audio_;
    std::unique_ptr<ls::Device> device_;
    // Declared before the host: components still write progress while the scene is torn down.
    std::unique_ptr<ls::PreferencesStore> prefs_;
    std::unique_ptr<ls::Host> host_;
};

}  // namespace game
