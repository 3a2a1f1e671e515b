#include "game/GameComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerStoreComponents(ls::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace game
