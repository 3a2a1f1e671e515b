#include "game/GameComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerMatchComponents(ls::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace game
