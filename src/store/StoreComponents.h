#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Makes the component types of this folder known to scene files.
void registerStoreComponents(ls::ComponentRegistry& registry);

}  // namespace game
