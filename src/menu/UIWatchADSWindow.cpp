#include "menu/UIWatchADSWindow.h"

#include <limits>
#include <string>

#include "progress/UIController.h"
#include "progress/WindowPattern.h"
#include "store/UIStoreWindow.h"

namespace game {

void UIWatchADSWindow::describe(ls::TypeBuilder<UIWatchADSWindow>& b) {
    b.op("WindowStart", &UIWatchADSWindow::WindowStart);
    b.op("Adaptation", &UIWatchADSWindow::Adaptation);
    b.op("OpenWindow", &UIWatchADSWindow::OpenWindow);
    b.op("CloseWindow", &UIWatchADSWindow::CloseWindow);
    b.op("CloseTheWindow", &UIWatchADSWindow::CloseTheWindow);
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
                window::setSprite(
                    node()->find("ImgGift/ImgBall"),
                    "UI/Ball/" + std::to_string(store->lockADSBallList[static_cast<size_t>(ball)]));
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

void UIWatchADSWindow::WindowStart() { Adaptation(); }

void UIWatchADSWindow::Adaptation() { window::heightForm(node(), host().screen().width); }

void UIWatchADSWindow::OpenWindow() { node()->setActive(true); }

void UIWatchADSWindow::CloseWindow(float time) {
    if (gold > 0) {
        if (UIController* ui = UIController::instance.get()) {
            // A balance near the top of the range stays there instead of wrapping negative.
            const int64_t sum = static_cast<int64_t>(ui->gold()) + gold;
            ui->setGold(sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                              : static_cast<int>(sum));
        }
        // Paid once: a second press of the close button before the hide pays nothing more.
        gold = 0;
    }
    invoke("CloseTheWindow", time);
}

void UIWatchADSWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game
