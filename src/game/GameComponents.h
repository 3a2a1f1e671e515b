#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Registers every component type of the game layer, subsystem by subsystem.
void registerGameComponents(ls::ComponentRegistry& registry);

}  // namespace game
