/*
 * Hands the registry one component class per templated add and keeps no state of its own; a class
 * left out of the list is not registered by this call, and each one listed needs its header
 * included above.
 */
#include "platform/render/RenderComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/SunLight.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScreenEffects.h"
#include "platform/render/TrailRenderer.h"

namespace ls {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<BlobShadow>();
    registry.add<Camera>();
    registry.add<MeshRenderer>();
    registry.add<TrailRenderer>();
    registry.add<ParticleSystem>();
    registry.add<SunLight>();
    registry.add<ScreenFlash>();
    registry.add<ScreenCue>();
}

}  // namespace ls
