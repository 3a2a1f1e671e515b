#pragma once

namespace ls {

class ComponentRegistry;

// Makes the component types of this module (tweens) known to scene files.
void registerTweenComponents(ComponentRegistry& registry);

}  // namespace ls
