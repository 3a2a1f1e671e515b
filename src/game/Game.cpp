#include "game/Game.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "course/ResManager.h"
#include "game/GameComponents.h"
#include "menu/SoundLevelsPanel.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/Assets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudio.h"
#include "platform/device/Device.h"
#include "platform/device/SdlDevice.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/render/GlRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "progress/UIQuitWindow.h"

namespace game {

namespace {

// Moves a manual-clock ad network on by each frame's real time: advertisements run on the
// screen's clock, not the game's, so the slow motion does not stretch them.
class AdNetworkClock final : public ls::FrameSystem {
public:
    explicit AdNetworkClock(ls::SimulatedAdNetwork& network) : network_(network) {}
    void advance(const ls::Time& time) override { network_.advance(time.unscaledDeltaTime()); }

private:
    ls::SimulatedAdNetwork& network_;
};

// Writes the sound levels back once the player has changed them.
class DesktopKeeper final : public ls::FrameSystem {
public:
    explicit DesktopKeeper(Game& game) : game_(game) {}
    void advance(const ls::Time&) override {
        game_.desktop().sound = game_.audio().levels();
        game_.saveDesktop();
    }

private:
    Game& game_;
};

}  // namespace

Game::Game(GameOptions options) : options_(std::move(options)) {
    // A broken settings file stops the game before anything is built.
    settings_ = options_.settings ? *options_.settings : ls::loadSettings(options_.settingsFile);
    ls::HostConfig config;
    config.seed = options_.seed;
    config.screenWidth = options_.screenWidth;
    config.screenHeight = options_.screenHeight;
    config.drawn = options_.drawn;
    host_ = std::make_unique<ls::Host>(config);
    ls::Assets& assets = ls::Assets::install(*host_, options_.assetDir);
    host_->setClock(options_.clock);
    host_->setInputBackend(options_.input);
    if (options_.sdlInput) {
        sdlInput_ = std::make_unique<ls::SdlInput>();
        host_->setInputBackend(sdlInput_.get());
    }
    // Headless defaults; the window swaps in the real backends.
    if (options_.sdlAudio) {
        ls::Resources* resources = &assets.resources();
        std::string whyNot;
        auto sdl = ls::SdlAudio::open(
            [resources](const std::string& clip) {
                // No file at all: the one it would most likely be, for the message that names it.
                std::string file = resources->findSound(clip);
                return file.empty() ? resources->filePath(clip, "wav") : file;
            },
            &whyNot);
        if (sdl) {
            sdlAudio_ = sdl.get();
            audio_ = std::move(sdl);
        } else {
            std::fprintf(stderr, "longshot: no sound (%s)\n", whyNot.c_str());
        }
    }
    if (!audio_) audio_ = std::make_unique<ls::SilentAudio>();
    desktop_ = desktopSaved_ = settings_.desktop;
    audio_->setLevels(desktop_.sound);
    if (options_.keepDesktopSettings) {
        desktopFile_ = options_.settingsFile.empty() ? ls::defaultSettingsPath() : options_.settingsFile;
        desktopKeeper_ = std::make_unique<DesktopKeeper>(*this);
        host_->addFrameSystem(desktopKeeper_.get());
    }
    if (options_.sdlDevice) {
        auto sdl = std::make_unique<ls::SdlDevice>();
        sdl->setStoreWebAddress(settings_.storeWebAddress);
        sdlDevice_ = sdl.get();
        device_ = std::move(sdl);
    } else {
        device_ = std::make_unique<ls::RecordingDevice>();
    }
    if (options_.glRenderer) {
        auto gl = std::make_unique<ls::GlRenderer>(
            assets.resources(), options_.gles ? ls::GlslDialect::Es300 : ls::GlslDialect::Core330);
        gl->setFullDetail(options_.fullDetail);
        renderer_ = std::move(gl);
        host_->setPresenter(renderer_.get());
    }
    host_->services().set<ls::AudioSystem>(audio_.get());
    host_->services().set<ls::Device>(device_.get());
    tweens_ = std::make_unique<ls::TweenSystem>(host_->time());
    host_->addFrameSystem(tweens_.get());
    host_->services().set<ls::TweenSystem>(tweens_.get());
    physics_ = std::make_unique<ls::PhysicsWorld>();
    host_->setSimulation(physics_.get());
    host_->services().set<ls::PhysicsWorld>(physics_.get());
    if (options_.inMemoryPrefs) {
        prefs_ = std::make_unique<ls::MemoryPreferences>();
    } else {
        const std::filesystem::path dir =
            options_.saveDir.empty() ? ls::defaultSaveDir() : std::filesystem::path(options_.saveDir);
        prefs_ = std::make_unique<ls::SqlitePreferences>(dir);
    }
    host_->services().set<ls::PreferencesStore>(prefs_.get());
    ls::registerPlatformComponents(assets.registry());
    registerGameComponents(assets.registry());

    // Last: nothing may throw once the worker runs, or the host would go before it stops.
    ls::SimulatedAdConfig ads = settings_.adNetwork;
    ads.simulatedUser = options_.simulatedAdUser;
    adNetwork_ = std::make_unique<ls::SimulatedAdNetwork>(
        host_->mainThread(), ads, options_.manualAdClock ? ls::AdClock::Manual : ls::AdClock::Threaded);
    if (options_.manualAdClock) {
        adClock_ = std::make_unique<AdNetworkClock>(*adNetwork_);
        host_->addFrameSystem(adClock_.get());
    }
    host_->services().set<ls::Settings>(&settings_);
    host_->services().set<ls::AdSdk>(adNetwork_.get());
    // The renderer draws what the network shows, and the input layer presses its close button.
    host_->services().set<ls::AdScreen>(adNetwork_.get());
    host_->services().set<ls::SimulatedAdNetwork>(adNetwork_.get());
    if (sdlInput_) sdlInput_->setCover(adNetwork_.get());
}

namespace {

// What a press means to the game itself, beside the finger the keys also move.
enum class KeyAction { None, Pause, Toggle, Resume, Back, Confirm };

constexpr const char* kSoundLevelsPanel = "UIRoot/ImgMenuWindow/ImgUp/Mask/Setting/Levels";

KeyAction keyActionOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED
                       ? KeyAction::Pause
                       : KeyAction::None;
        case SDL_KEYDOWN:
            if (e.key.repeat) return KeyAction::None;
            switch (e.key.keysym.sym) {
                case SDLK_p:
                    return KeyAction::Toggle;
                case SDLK_ESCAPE:
                    return KeyAction::Back;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    // Alt+Enter is the window's (full screen), and answers nothing.
                    return e.key.keysym.mod & KMOD_ALT ? KeyAction::None : KeyAction::Confirm;
                case SDLK_SPACE:
                    return KeyAction::Resume;
                default:
                    return KeyAction::None;
            }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_START:
                    return KeyAction::Toggle;
                case SDL_CONTROLLER_BUTTON_B:
                    return KeyAction::Back;
                case SDL_CONTROLLER_BUTTON_A:
                    return KeyAction::Confirm;
                default:
                    return KeyAction::None;
            }
        case SDL_MOUSEBUTTONDOWN:
            return e.button.button == SDL_BUTTON_LEFT ? KeyAction::Resume : KeyAction::None;
        default:
            return KeyAction::None;
    }
}

}  // namespace

UIQuitWindow* Game::quitWindow() {
    ls::Node* n = host_->scene().find("ImgQuitWindow");
    auto* quit = n ? n->get<UIQuitWindow>() : nullptr;
    return quit && quit->isOpen() ? quit : nullptr;
}

// The volume keys: - and + (= on the same key, and the keypad's) step the volume the settings
// panel's keyboard has chosen, the master volume unless Up or Down chose another while the panel
// was shown. True when the key was one of them.
bool Game::volumeKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return false;
    int by = 0, choose = 0;
    switch (e.key.keysym.sym) {
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            by = -1;
            break;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            by = 1;
            break;
        case SDLK_UP:
            choose = -1;
            break;
        case SDLK_DOWN:
            choose = 1;
            break;
        default:
            return false;
    }
    ls::Node* node = host_->scene().findPath(kSoundLevelsPanel);
    auto* panel = node ? node->get<SoundLevelsPanel>() : nullptr;
    if (choose) return panel && panel->Choose(choose);
    if (panel) {
        panel->StepChosen(by);
    } else {
        ls::SoundLevels levels = audio_->levels();
        levels.master = SoundLevelsPanel::stepped(levels.master, by * SoundLevelsPanel::kStep);
        audio_->setLevels(levels);
    }
    return true;
}

bool Game::handleEvent(const SDL_Event& e) {
    if (volumeKey(e)) return true;
    const KeyAction action = keyActionOf(e);
    if (paused() && action != KeyAction::None && action != KeyAction::Pause) {
        // The press that ends the pause is spent on it: it neither taps nor goes back.
        setPaused(false);
        return true;
    }
    // An advertisement over the screen is closed by its own button: the game below it neither
    // goes back nor hears an answer to its quit question.
    if ((action == KeyAction::Back || action == KeyAction::Confirm) && adNetwork_->coversScreen())
        return true;
    if (action == KeyAction::Back) {
        if (back_.press(*host_) == BackKey::Step::Pause) setPaused(true);
        return true;
    }
    if (action == KeyAction::Confirm)
        if (UIQuitWindow* quit = quitWindow()) {
            quit->Quit();
            return true;
        }
    if (sdlInput_) sdlInput_->handleEvent(e);
    if (sdlAudio_) sdlAudio_->handleEvent(e);
    if (sdlDevice_) sdlDevice_->handleEvent(e);
    if (action == KeyAction::Pause || action == KeyAction::Toggle) setPaused(true);
    // Focus coming back does not end a pause: the mixer waits for the player too.
    if (paused() && sdlAudio_) sdlAudio_->setPaused(true);
    return action == KeyAction::Toggle;
}

void Game::saveDesktop() {
    if (desktopFile_.empty() || desktop_ == desktopSaved_) return;
    // Tried once per change: a file that cannot be written is said once, not at every frame.
    desktopSaved_ = desktop_;
    ls::saveDesktopSettings(desktopFile_, desktop_);
}

bool Game::paused() const { return host_->paused(); }

void Game::setPaused(bool paused) {
    host_->setPaused(paused);
    // The mixer also stops by itself while the window is out of focus; a game paused in focus
    // stops it here, and one played on starts it again.
    if (sdlAudio_) sdlAudio_->setPaused(paused);
    // An advertisement on show waits too: its countdown and reward are game time to the player.
    adNetwork_->setPaused(paused);
    if (ls::Node* window = host_->scene().find("ImgPauseWindow")) window->setActive(paused);
}

Game::~Game() {
    // No more events into the host's queue; the ads themselves stay usable while the scene goes.
    adNetwork_->stop();
    // The scene's components talk to the services on their way out.
    host_.reset();
    // The catalogue's static arrays point into the Resources that just went with the host.
    ResManager::Clear();
}

}  // namespace game
