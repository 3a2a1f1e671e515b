/*
 * Adds this folder's component types one by one to the registry the caller passes in, keeping no
 * state of its own.
 */
#include "progress/ProgressComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "progress/FirstGoal.h"
#include "progress/LoadAsyncScene.h"
#include "progress/ModalStack.h"
#include "progress/PenaltyStage.h"
#include "progress/UIController.h"
#include "progress/UIGameWindow.h"
#include "progress/UILevelUpWindow.h"
#include "progress/UIQuitWindow.h"

namespace game {

void registerProgressComponents(ls::ComponentRegistry& registry) {
    // Each type is passed only as a template argument, so a new component needs both its header
    // included above and its own line here.
    registry.add<LoadAsyncScene>();
    registry.add<UIController>();
    registry.add<UIGameWindow>();
    registry.add<UILevelUpWindow>();
    registry.add<FirstGoal>();
    registry.add<PenaltyStage>();
    registry.add<ModalStack>();
    registry.add<UIQuitWindow>();
}

}  // namespace game
