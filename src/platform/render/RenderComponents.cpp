#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace ls {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<BlobShadow>();
    registry.add<Camera>();
    registry.add<MeshRenderer>();
    registry.add<TrailRenderer>();
    registry.add<ParticleSystem>();
}

}  // namespace ls
