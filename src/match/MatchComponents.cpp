/*
 * Lists the match's behaviour classes for a component registry that the caller owns, keeping no
 * state here.
 */
#include "match/MatchComponents.h"

#include "match/AudioController.h"
#include "match/CameraController.h"
#include "match/CameraFraming.h"
#include "match/GameController.h"
#include "match/KickEf.h"
#include "match/Obstacle.h"
#include "match/Player.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerMatchComponents(ls::ComponentRegistry& registry) {
    // The class is passed only as a template argument, so its header has to be included above.
    registry.add<GameController>();
    registry.add<Player>();
    registry.add<CameraController>();
    registry.add<CameraFraming>();
    registry.add<KickEf>();
    registry.add<AudioController>();
    registry.add<Obstacle>();
}

}  // namespace game
