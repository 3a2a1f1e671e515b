/*
 * Cancels the parent's local rotation alone; turns of higher ancestors still show.
 */
#include "effects/Upright.h"

namespace game {

void Upright::update() {
    if (ls::Node* parent = node()->parent()) node()->setLocalRotation(glm::inverse(parent->localRotation()));
}

}  // namespace game
