#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Makes the component types of this folder known to scene files.
void registerEffectsComponents(ls::ComponentRegistry& registry);

}  // namespace game
