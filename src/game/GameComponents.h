#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Registers every component type of the game layer, subsystem by subsystem.
void registerGameComponents(ls::ComponentRegistry& registry);

void registerMatchComponents(ls::ComponentRegistry& registry);
void registerCourseComponents(ls::ComponentRegistry& registry);
void registerProgressComponents(ls::ComponentRegistry& registry);
void registerMenuComponents(ls::ComponentRegistry& registry);
void registerStoreComponents(ls::ComponentRegistry& registry);
void registerAdsComponents(ls::ComponentRegistry& registry);
void registerEffectsComponents(ls::ComponentRegistry& registry);

}  // namespace game
