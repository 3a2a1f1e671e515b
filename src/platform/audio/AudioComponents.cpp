/*
 * Registers AudioSource as the one component type this module offers to scenes.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioSource.h"

namespace ls {

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>(); }

}  // namespace ls
