/*
 * Adds the store, prize wheel and rating prompt types to the registry that the caller passes in.
 */
#include "store/StoreComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "store/UIEvaluateWinodw.h"
#include "store/UILuckDrawWindow.h"
#include "store/UIStoreWindow.h"

namespace game {

void registerStoreComponents(ls::ComponentRegistry& registry) {
    registry.add<UIStoreWindow>();
    registry.add<UILuckDrawWindow>();
    registry.add<UIEvaluateWinodw>();
}

}  // namespace game
