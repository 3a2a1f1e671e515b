#include "match/GameController.h"

#include "ads/InterstitialADS.h"
#include "menu/UISettlementWindow.h"
#include "progress/SavedKeys.h"
#include "progress/UIController.h"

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
    UISettlementWindow* settlement =
        UIController::instance ? UIController::instance->uiSettlementWindow() : nullptr;
    if (!settlement) co_return;
    // The interstitial pacing: a slot at the 6th and 12th ended run, then every 4th. A slot is
    // used up whether or not an advertisement is ready.
    settlement->setAdsTime(plusOne(settlement->adsTime()));
    const int threshold = settlement->adsNum() < 2 ? 6 : 4;
    if (settlement->adsTime() >= threshold) {
        settlement->setAdsNum(plusOne(settlement->adsNum()));
        settlement->setAdsTime(0);
        InterstitialADS::OpenInterstitial();
    }
    settlement->OpenWindow();
}

}  // namespace game
