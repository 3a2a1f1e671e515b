/*
 * Advances the node's particle system by hand each frame, by the difference between two real-time
 * readings; without one it does nothing.
 */
#include "effects/ParticleRealtime.h"

namespace game {

void ParticleRealtime::start() { _particle = node()->get<ls::ParticleSystem>(); }

void ParticleRealtime::update() {
    if (!_particle) return;
    const float now = static_cast<float>(time().realtimeSinceStartup());
    _deltaTime = now - _timeAtLastFrame;
    _timeAtLastFrame = now;
    _particle->simulate(_deltaTime, false, false);
    _particle->play();
}

}  // namespace game
