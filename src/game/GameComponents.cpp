/*
 * Fills the one registry passed in with the game's component types, area by area; Game's
 * constructor calls it right after registering the platform's own.
 */
#include "game/GameComponents.h"

#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerGameComponents(ls::ComponentRegistry& registry) {
    registerMatchComponents(registry);
    registerCourseComponents(registry);
    registerProgressComponents(registry);
    registerMenuComponents(registry);
    registerStoreComponents(registry);
    registerAdsComponents(registry);
    registerEffectsComponents(registry);
}

}  // namespace game
