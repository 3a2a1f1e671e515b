#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace ls {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Camera>();
    registry.add<MeshRenderer>();
}

}  // namespace ls
