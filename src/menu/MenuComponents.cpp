#include "game/GameComponents.h"
#include "menu/UIMenuWindow.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerMenuComponents(ls::ComponentRegistry& registry) { registry.add<UIMenuWindow>(); }

}  // namespace game
