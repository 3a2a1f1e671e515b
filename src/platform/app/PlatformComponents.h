#pragma once

namespace ls {

class ComponentRegistry;

// Registers the component types of every engine module (colliders, animators, UI, ...).
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace ls
