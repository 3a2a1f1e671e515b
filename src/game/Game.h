#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/BackKey.h"
#include "platform/app/Settings.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/input/ScriptedInput.h"

union SDL_Event;

namespace ls {
class AudioSystem;
class Device;
class Renderer;
class SdlAudio;
class SdlDevice;
class SdlInput;
class SimulatedAdNetwork;
class TweenSystem;
class PhysicsWorld;
class PreferencesStore;
}  // namespace ls

namespace game {

class UIQuitWindow;

struct GameOptions {
    std::string assetDir = ls::builtInAssetDir();
    uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
    // Null: the system clock.
    const ls::Clock* clock = nullptr;
    // Null: no input at all.
    ls::InputBackend* input = nullptr;

    // The desktop backends, for the window. All off headless and in the scenario tests.
    // The pointer from SDL events (replaces `input`).
    bool sdlInput = false;
    // Sound through SDL_mixer; silent when no device opens.
    bool sdlAudio = false;
    // Controller rumble and the desktop's browser.
    bool sdlDevice = false;
    // Draws with OpenGL; needs the window's context current while the game is built and run.
    bool glRenderer = false;
    // With glRenderer: the shaders in the OpenGL ES dialect, for the window's ES context.
    bool gles = false;
    // With glRenderer: every mesh at full detail, none culled.
    bool fullDetail = false;
    // False for a game that nothing will ever draw (the headless game): see HostConfig::drawn.
    bool drawn = true;
    // Empty: the default settings file, if there is one.
    std::string settingsFile;
    // Given settings win over any file; they are copied when the game is built. Null: read them.
    const ls::Settings* settings = nullptr;
    // The ad network's time moves with the frames instead of a worker thread's real clock, so a
    // seed replays exactly.
    bool manualAdClock = false;
    // A simulated user closes full-screen advertisements; the window turns it off for the player.
    bool simulatedAdUser = true;
    // Where progress.db lives; empty: the player's data directory.
    std::string saveDir;
    // Keep progress in memory only, leaving nothing on disk.
    bool inMemoryPrefs = false;
    // The sound levels the player sets, and the window's place, are written back into the
    // settings file in force (`settingsFile`, or the default one). The window's new games do it;
    // a screenshot run, a replay or a headless game leaves the player's file alone.
    bool keepDesktopSettings = false;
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
    // Null unless asked for in the options.
    ls::Renderer* renderer() { return renderer_.get(); }
    ls::SdlInput* sdlInput() { return sdlInput_.get(); }
    const ls::Settings& settings() const { return settings_; }
    ls::SimulatedAdNetwork& adNetwork() { return *adNetwork_; }
    ls::TweenSystem& tweens() { return *tweens_; }
    ls::PhysicsWorld& physics() { return *physics_; }
    ls::PreferencesStore& prefs() { return *prefs_; }

    // Hands an SDL event to the desktop backends in use (pointer, focus, controllers), and acts
    // on the keys the game reads itself. - and + step a volume (Up and Down choose which while the
    // settings panel is shown). Losing focus, minimising, P or a controller's Start
    // pause the game; while paused a press of the pointer, P, Start, Escape, Space or Enter (or a
    // controller's A or B) plays on. Escape or the controller's B goes back (see BackKey); with
    // the quit question open, Enter or the controller's A quits. True when the press was spent
    // on one of these, so it must not also tap.
    bool handleEvent(const SDL_Event& e);

    // The settings file's sound and window part as the game stands now; the sound levels follow
    // the audio service's at every frame.
    ls::DesktopSettings& desktop() { return desktop_; }
    // Writes desktop() into the settings file when it differs from what the file was last given,
    // if this game keeps its settings.
    void saveDesktop();

    // A paused game advances nothing (see Host::setPaused), its sound stops and the pause
    // window shows over the scene.
    void setPaused(bool paused);
    bool paused() const;

private:
    bool volumeKey(const SDL_Event& e);
    // The quit question, while it is open.
    UIQuitWindow* quitWindow();

    GameOptions options_;
    BackKey back_;
    ls::Settings settings_;
    ls::DesktopSettings desktop_;
    ls::DesktopSettings desktopSaved_;
    std::string desktopFile_;  // empty: nothing is written back
    std::unique_ptr<ls::FrameSystem> desktopKeeper_;
    // The network's worker posts into the host's queue: it is stopped before the host goes.
    std::unique_ptr<ls::SimulatedAdNetwork> adNetwork_;
    std::unique_ptr<ls::FrameSystem> adClock_;
    // The services outlive the host: the scene's components talk to them on their way out.
    std::unique_ptr<ls::AudioSystem> audio_;
    ls::SdlAudio* sdlAudio_ = nullptr;  // audio_, when it is SDL_mixer
    std::unique_ptr<ls::Device> device_;
    ls::SdlDevice* sdlDevice_ = nullptr;  // device_, when it is the desktop
    std::unique_ptr<ls::SdlInput> sdlInput_;
    std::unique_ptr<ls::Renderer> renderer_;
    // Outlives the host: components may still touch their tweens while the scene goes.
    std::unique_ptr<ls::TweenSystem> tweens_;
    // Declared before the host: the scene's bodies leave the world as the host goes.
    std::unique_ptr<ls::PhysicsWorld> physics_;
    // Declared before the host: components still write progress while the scene is torn down.
    std::unique_ptr<ls::PreferencesStore> prefs_;
    std::unique_ptr<ls::Host> host_;
};

}  // namespace game
