#include "match/GameController.h"

namespace game {

ls::Ref<GameController> GameController::instance;

void GameController::describe(ls::TypeBuilder<GameController>& b) {
    b.op("GameStart", &GameController::GameStart).op("GameOver", &GameController::GameOver);
}

void GameController::awake() { instance = this; }

void GameController::GameStart() { isGameOver = false; }

void GameController::GameOver() {
    if (isGameOver || ieGameOver) return;
    ieGameOver = startSequence(IEGameOver());
}

ls::Sequence GameController::IEGameOver() {
    co_await ls::waitSeconds(2.0);
    // The interstitial pacing and the settlement window take over from here once they exist;
    // until then the run simply ends with the ball frozen where it stopped.
}

}  // namespace game
