/*
 * Adds the three advertisement component types to the registry passed in, one call each, and keeps
 * no state.
 */
#include "ads/AdsComponents.h"

#include "ads/BannerViewADS.h"
#include "ads/InterstitialADS.h"
#include "ads/RewardedAdADS.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerAdsComponents(ls::ComponentRegistry& registry) {
    registry.add<BannerViewADS>();
    registry.add<InterstitialADS>();
    registry.add<RewardedAdADS>();
}

}  // namespace game
