#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Makes the component types of this folder known to scene files.
void registerProgressComponents(ls::ComponentRegistry& registry);

}  // namespace game
