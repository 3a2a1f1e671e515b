/*
 * Polls the shared Player's speed each frame to start one particle effect and stop another.
 */
#include "effects/KickBurst.h"

#include "match/Player.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace game {

namespace {

// Without a body the speed reads 0, so KickBurst keeps waiting and FireOut stops its flame.
float ballSpeed(const Player& ball) {
    return ball.my_Rigibody ? glm::length(ball.my_Rigibody->velocity()) : 0.0f;
}

}  // namespace

void KickBurst::update() {
    const Player* ball = Player::instance.get();
    // Before the launch the kicked ball still rests at the foot.
    if (done_ || !ball || ball->speed == 0 || ballSpeed(*ball) <= 2.0f) return;
    // Set even if the node has no particle system, so the node moves only once.
    done_ = true;
    node()->setPosition(ball->node()->position());
    if (auto* particles = node()->get<ls::ParticleSystem>()) particles->play();
}

void FireOut::update() {
    const Player* ball = Player::instance.get();
    auto* particles = node()->get<ls::ParticleSystem>();
    if (!ball || !particles || !particles->isEmitting()) return;
    // A kinematic ball counts as resting whatever its velocity.
    const bool frozen = ball->my_Rigibody && ball->my_Rigibody->isKinematic();
    if (frozen || ballSpeed(*ball) < restSpeed) particles->stop();
}

}  // namespace game
