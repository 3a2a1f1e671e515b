/*
 * Adds the Animator type to the caller's component registry, keeping no state itself.
 */
#include "platform/anim/AnimComponents.h"

#include "platform/anim/Animator.h"
#include "platform/assets/ComponentRegistry.h"

namespace ls {

void registerAnimComponents(ComponentRegistry& registry) { registry.add<Animator>(); }

}  // namespace ls
