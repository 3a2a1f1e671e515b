#pragma once

namespace ls {

class ComponentRegistry;

// Makes the component types of this module (the UI toolkit) known to scene files.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace ls
