#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Registers every component type of the game layer, folder by folder.
void registerGameComponents(ls::ComponentRegistry& registry);

}  // namespace game
