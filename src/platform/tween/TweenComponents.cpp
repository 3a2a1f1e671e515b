#include "platform/tween/TweenComponents.h"

#include "platform/assets/ComponentRegistry.h"

namespace ls {

// Tweens are started from code through the host's TweenSystem service; no scene file names a
// tween component.
void registerTweenComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace ls
