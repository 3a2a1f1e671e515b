#include "game/Game.h"

#include "game/GameComponents.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"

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
    ls::registerPlatformComponents(host_->registry());
    registerGameComponents(host_->registry());
}

Game::~Game() = default;

}  // namespace game
