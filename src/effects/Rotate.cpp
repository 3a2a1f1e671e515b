/*
 * Accumulates the turn in its own angles and overwrites the node's rotation.
 */
#include "effects/Rotate.h"

namespace game {

void Rotate::start() { angle = node()->eulerAngles(); }

void Rotate::update() {
    angle.y += time().deltaTime() * 100.0f;
    node()->setEulerAngles(angle);
}

}  // namespace game
