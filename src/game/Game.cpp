#include "game/Game.h"

#include "course/ResManager.h"
#include "game/GameComponents.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"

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
    // Headless defaults; the window swaps in the real backends.
    audio_ = std::make_unique<ls::SilentAudio>();
    device_ = std::make_unique<ls::RecordingDevice>();
    host_->services().set<ls::AudioSystem>(audio_.get());
    host_->services().set<ls::Device>(device_.get());
    ls::registerPlatformComponents(host_->registry());
    registerGameComponents(host_->registry());
}

Game::~Game() {
    // The scene's components talk to the services on their way out.
    host_.reset();
    // The catalogue's static arrays point into the Resources that just went with the host.
    ResManager::Clear();
}

}  // namespace game
