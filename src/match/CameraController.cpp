#include "match/CameraController.h"

#include "match/GameController.h"
#include "match/Player.h"

namespace game {

ls::Ref<CameraController> CameraController::instance;

void CameraController::awake() { instance = this; }

void CameraController::start() { speed = 0.1f; }

void CameraController::fixedUpdate() {
    // In the penalty kick the rig stands where the set-up put it.
    if (!GameController::instance || GameController::instance->gameMode != GameMode::Common) return;
    const float dt = time().deltaTime();
    if (Player::instance) {
        const ls::Vec3 ball = Player::instance->node()->position();
        node()->translate((ball - node()->position()) * dt * speed);
    }
    if (speed < 30.0f) speed += speed * dt * 0.7f;
}

}  // namespace game
