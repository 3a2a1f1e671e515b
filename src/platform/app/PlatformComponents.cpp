/*
 * Calls the registration functions of physics, animation, rendering, UI, audio and tweening one
 * after another on a single registry.
 */
#include "platform/app/PlatformComponents.h"

#include "platform/assets/ComponentRegistry.h"

namespace ls {

void registerPlatformComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerAnimComponents(registry);
    registerRenderComponents(registry);
    registerUiComponents(registry);
    registerAudioComponents(registry);
    registerTweenComponents(registry);
}

}  // namespace ls
