#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace ls {

void registerAnimComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace ls
