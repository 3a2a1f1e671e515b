#pragma once

namespace ls {

class ComponentRegistry;

// Makes the component types of this module (cameras, mesh renderers, trails and particles) known to scene
// files.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace ls
