/*
 * Hands the menu's behaviour classes to the caller's component registry, one add per class; each
 * class needs its header included here because add takes the full type.
 */
#include "menu/MenuComponents.h"

#include "menu/LevelCheer.h"
#include "menu/SoundLevelsPanel.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIMenuWindow.h"
#include "menu/UISettlementWindow.h"
#include "menu/UIWatchADSWindow.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerMenuComponents(ls::ComponentRegistry& registry) {
    registry.add<UIMenuWindow>();
    registry.add<UISettlementWindow>();
    registry.add<UIWatchADSWindow>();
    registry.add<UIGetRardWindow>();
    registry.add<LevelCheer>();
    registry.add<SoundLevelsPanel>();
}

}  // namespace game
