/*
 * Passes one component registry through the registration function of each of the seven game
 * folders, match first and effects last; a new folder needs its header included and its call added
 * to this list.
 */
#include "game/GameComponents.h"

#include "ads/AdsComponents.h"
#include "course/CourseComponents.h"
#include "effects/EffectsComponents.h"
#include "match/MatchComponents.h"
#include "menu/MenuComponents.h"
#include "progress/ProgressComponents.h"
#include "store/StoreComponents.h"

namespace game {

void registerGameComponents(ls::ComponentRegistry& registry) {
    registerMatchComponents(registry);
    registerCourseComponents(registry);
    registerProgressComponents(registry);
    registerMenuComponents(registry);
    registerStoreComponents(registry);
    registerAdsComponents(registry);
    registerEffectsComponents(registry);
}

}  // namespace game
