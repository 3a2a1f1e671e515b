#pragma once

namespace ls {

class ComponentRegistry;

// Makes the component types of this module (the animator) known to scene files.
void registerAnimComponents(ComponentRegistry& registry);

}  // namespace ls
