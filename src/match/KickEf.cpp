#include "match/KickEf.h"

#include "match/GameController.h"

namespace game {

void KickEf::update() {
    if (!GameController::instance) return;
    // Without a toe bone the effect stays where it last was.
    if (ls::Node* toe = GameController::instance->node()->findLastActive("Bip001 R Toe0"))
        node()->setPosition(toe->position());
}

}  // namespace game
