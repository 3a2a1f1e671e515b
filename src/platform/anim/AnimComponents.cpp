#include "platform/anim/Animator.h"
#include "platform/app/PlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace ls {

void registerAnimComponents(ComponentRegistry& registry) { registry.add<Animator>(); }

}  // namespace ls
