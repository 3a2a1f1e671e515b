#include "menu/UIWatchADSWindow.h"

#include <limits>
#include <string>

#include "ads/RewardedAdADS.h"
#include "platform/assets/Assets.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"
#include "store/UIStoreWindow.h"

namespace game {

namespace {

constexpr int kGoldOffer = 1000;
constexpr int kOfflineTimes = 3;

// A balance near the top of the range stays there instead of wrapping negative.
void pay(int64_t amount) {
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    const int64_t sum = static_cast<int64_t>(ui->gold()) + amount;
    ui->setGold(sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : static_cast<int>(sum));
}

}  // namespace

void UIWatchADSWindow::describe(ls::TypeBuilder<UIWatchADSWindow>& b) {
    b.op("WindowStart", &UIWatchADSWindow::WindowStart);
    b.op("Adaptation", &UIWatchADSWindow::Adaptation);
    b.op("OpenWindow", &UIWatchADSWindow::OpenWindow);
    b.op("CloseWindow", &UIWatchADSWindow::CloseWindow);
    b.op("CloseTheWindow", &UIWatchADSWindow::CloseTheWindow);
    b.op("HitWatchADS", &UIWatchADSWindow::HitWatchADS);
    b.op("GetX3", &UIWatchADSWindow::GetX3);
    b.op("GetWatchADS", &UIWatchADSWindow::GetWatchADS);
    b.op("GetGold", &UIWatchADSWindow::GetGold);
}

void UIWatchADSWindow::GetADS(WatchADS ads, int amount) {
    gold = 0;
    ls::Node* offline = node()->find("ImgOffLine");
    ls::Node* gift = node()->find("ImgGift");
    ls::Node* goldPanel = node()->find("ImgGold");
    switch (ads) {
        case WatchADS::Gold:
            window::setActive(offline, false);
            window::setActive(gift, false);
            window::setActive(goldPanel, true);
            break;
        case WatchADS::Gift: {
            window::setActive(offline, false);
            window::setActive(gift, true);
            window::setActive(goldPanel, false);
            UIStoreWindow* store = UIController::instance ? UIController::instance->uiStoreWindow() : nullptr;
            // Its only caller offers a gift while the store still has balls for advertisements.
            if (store && !store->lockADSBallList.empty()) {
                ball = random().range(0, static_cast<int>(store->lockADSBallList.size()));
                window::setBallIcon(node()->find("ImgGift/ImgBall"), ls::Assets::of(host()).resources(),
                                    store->lockADSBallList[static_cast<size_t>(ball)]);
            }
            break;
        }
        case WatchADS::OffLine:
            window::setActive(offline, true);
            window::setActive(gift, false);
            window::setActive(goldPanel, false);
            window::setText(node()->find("ImgOffLine/TxtGoldValue"), std::to_string(amount));
            gold = amount;
            break;
    }
    OpenWindow();
}

void UIWatchADSWindow::HitWatchADS(int ads) {
    void (UIWatchADSWindow::*reward)() = nullptr;
    switch (ads) {
        case 0:
            reward = &UIWatchADSWindow::GetX3;
            break;
        case 1:
            reward = &UIWatchADSWindow::GetWatchADS;
            break;
        case 2:
            reward = &UIWatchADSWindow::GetGold;
            break;
        default:
            return;
    }
    RewardedAdADS::OpenRewardedAd(RewardedAdADS::AdsReward(this, reward));
}

void UIWatchADSWindow::GetX3() {
    pay(static_cast<int64_t>(kOfflineTimes) * gold);
    // Paid three times instead of once: a close before the hide pays nothing more.
    gold = 0;
    CloseTheWindow();
}

void UIWatchADSWindow::GetWatchADS() {
    UIStoreWindow* store = UIController::instance ? UIController::instance->uiStoreWindow() : nullptr;
    // The ball pictured in the gift panel. A list that shrank below the position since (another
    // grant came first) grants nothing rather than read past its end.
    if (store && ball >= 0 && static_cast<size_t>(ball) < store->lockADSBallList.size())
        store->LockBall(store->lockADSBallList[static_cast<size_t>(ball)]);
    CloseTheWindow();
}

void UIWatchADSWindow::GetGold() {
    pay(kGoldOffer);
    CloseTheWindow();
}

void UIWatchADSWindow::WindowStart() { Adaptation(); }

void UIWatchADSWindow::Adaptation() { window::heightForm(node(), host().screen().width); }

void UIWatchADSWindow::OpenWindow() { node()->setActive(true); }

void UIWatchADSWindow::CloseWindow(float time) {
    if (gold > 0) {
        pay(gold);
        // Paid once: a second press of the close button before the hide pays nothing more.
        gold = 0;
    }
    invoke("CloseTheWindow", time);
}

void UIWatchADSWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game
