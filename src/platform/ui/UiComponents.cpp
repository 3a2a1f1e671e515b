#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace ls {

void registerUiComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace ls
