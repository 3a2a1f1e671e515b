#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace ls {

void registerTweenComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace ls
