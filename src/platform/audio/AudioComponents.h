#pragma once

namespace ls {

class ComponentRegistry;

// Makes the component types of this module (sound sources) known to scene files.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace ls
