#pragma once

namespace ls {

class ComponentRegistry;

// Makes the component types of this module (colliders and rigid bodies) known to scene files.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace ls
