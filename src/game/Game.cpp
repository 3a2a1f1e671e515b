#include "game/Game.h"

#include <cstdio>

#include "game/GameComponents.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudio.h"
#include "platform/device/Device.h"
#include "platform/device/SdlDevice.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlRenderer.h"

namespace game {

Game::Game(GameOptions options) : options_(std::move(options)) {
    ls::HostConfig config;
    config.assetDir = options_.assetDir;
    config.seed = options_.seed;
    config.screenWidth = options_.screenWidth;
    config.screenHeight = options_.screenHeight;
    host_ = std::make_unique<ls::Host>(config);
    host_->setClock(options_.clock);
    host_->setInputBackend(options_.input);
    if (options_.sdlInput) {
        sdlInput_ = std::make_unique<ls::SdlInput>();
        host_->setInputBackend(sdlInput_.get());
    }
    // Headless defaults; the window swaps in the real backends.
    if (options_.sdlAudio) {
        ls::Host* host = host_.get();
        std::string whyNot;
        auto sdl = ls::SdlAudio::open(
            [host](const std::string& clip) {
                for (const char* ext : {"wav", "ogg", "mp3"}) {
                    std::string f = host->resources().findFile(clip, ext);
                    if (!f.empty()) return f;
                }
                return std::string();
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
    if (options_.sdlDevice) {
        auto sdl = std::make_unique<ls::SdlDevice>();
        sdlDevice_ = sdl.get();
        device_ = std::move(sdl);
    } else {
        device_ = std::make_unique<ls::RecordingDevice>();
    }
    if (options_.glRenderer) {
        renderer_ = std::make_unique<ls::GlRenderer>(host_->resources());
        host_->setPresenter(renderer_.get());
    }
    host_->services().set<ls::AudioSystem>(audio_.get());
    host_->services().set<ls::Device>(device_.get());
    ls::registerPlatformComponents(host_->registry());
    registerGameComponents(host_->registry());
}

void Game::handleEvent(const SDL_Event& e) {
    if (sdlInput_) sdlInput_->handleEvent(e);
    if (sdlAudio_) sdlAudio_->handleEvent(e);
    if (sdlDevice_) sdlDevice_->handleEvent(e);
}

Game::~Game() {
    // The scene's components talk to the services on their way out.
    host_.reset();
}

}  // namespace game
