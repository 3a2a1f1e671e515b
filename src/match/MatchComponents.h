#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Makes the component types of this folder (the ball, the player, the kick, the camera and the match's
// controller) known to scene files.
void registerMatchComponents(ls::ComponentRegistry& registry);

}  // namespace game
