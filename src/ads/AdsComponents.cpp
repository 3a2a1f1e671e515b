#include "game/GameComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerAdsComponents(ls::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace game
