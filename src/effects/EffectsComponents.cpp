/*
 * Adds eight effect component types to the caller's registry from seven component headers: FireOut
 * has no header of its own name here and comes in with one of the others.
 */
#include "effects/EffectsComponents.h"

#include "effects/CountUp.h"
#include "effects/KickBurst.h"
#include "effects/ParticleRealtime.h"
#include "effects/Rotate.h"
#include "effects/UiBurst.h"
#include "effects/UiPop.h"
#include "effects/Upright.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerEffectsComponents(ls::ComponentRegistry& registry) {
    registry.add<Rotate>();
    registry.add<ParticleRealtime>();
    registry.add<KickBurst>();
    registry.add<FireOut>();
    registry.add<UiPop>();
    registry.add<Upright>();
    registry.add<CountUp>();
    registry.add<UiBurst>();
}

}  // namespace game
