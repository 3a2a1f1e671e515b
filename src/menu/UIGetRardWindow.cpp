/*
 * Switches one of three reward panels on and the other two off, and for gold also raises the
 * balance held by the UIController. GetRard activates the window's node before it looks up the
 * background, so without a background the window is open but nothing is shown or paid. Closing
 * runs through a delayed call by name that ends in CloseTheWindow.
 */
#include "menu/UIGetRardWindow.h"

#include <cstdint>
#include <limits>
#include <string>

#include "course/ResManager.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Resources.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

// CloseWindow schedules "CloseTheWindow" by its string, so a rename has to change both places
// together.
void UIGetRardWindow::describe(ls::TypeBuilder<UIGetRardWindow>& b) {
    b.op("WindowStart", &UIGetRardWindow::WindowStart);
    b.op("Adaptation", &UIGetRardWindow::Adaptation);
    b.op("OpenWindow", &UIGetRardWindow::OpenWindow);
    b.op("CloseWindow", &UIGetRardWindow::CloseWindow);
    b.op("CloseTheWindow", &UIGetRardWindow::CloseTheWindow);
}

void UIGetRardWindow::GetRard(Rard rard, int num) {
    OpenWindow();
    ls::Node* bg = imgBackGround();
    if (!bg) return;
    ls::Node* ballPanel = bg->find("ImgBall");
    ls::Node* rolePanel = bg->find("ImgRole");
    ls::Node* goldPanel = bg->find("ImgGold");
    switch (rard) {
        case Rard::Gold:
            window::setActive(ballPanel, false);
            window::setActive(rolePanel, false);
            window::setActive(goldPanel, true);
            window::setText(bg->find("ImgGold/TxtGoldValue"), std::to_string(num));
            // Without a controller the panel still shows the amount, but no gold is paid.
            if (UIController* ui = UIController::instance.get()) {
                // A balance near the top of the range stays there instead of wrapping.
                const int64_t sum = static_cast<int64_t>(ui->gold()) + num;
                // With a balance of 2147483000 and a reward of 1000, the 64-bit sum 2147484000 is
                // stored as 2147483647.
                ui->setGold(sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                  : static_cast<int>(sum));
            }
            break;
        // An index outside the role list, or an entry without a sprite, leaves the previous
        // picture in place while the panel still opens.
        case Rard::Role:
            window::setActive(ballPanel, false);
            window::setActive(rolePanel, true);
            window::setActive(goldPanel, false);
            // The scene's one picture would show the same character for every grant; the store
            // grants five others by advertisement, so the picture follows the character granted.
            if (num >= 0 &&
                static_cast<size_t>(num) < ResManager::role(ls::Assets::of(host()).resources()).size())
                if (const ls::Sprite* icon =
                        ResManager::role(ls::Assets::of(host()).resources())[static_cast<size_t>(num)])
                    window::setSprite(bg->find("ImgRole/ImgIcon"), icon->path);
            break;
        case Rard::Ball:
            window::setActive(ballPanel, true);
            window::setActive(rolePanel, false);
            window::setActive(goldPanel, false);
            window::setBallIcon(bg->find("ImgBall/ImgIcon"), ls::Assets::of(host()).resources(), num);
            break;
    }
}

void UIGetRardWindow::WindowStart() { Adaptation(); }

void UIGetRardWindow::Adaptation() { window::heightForm(imgBackGround(), host().screen().width); }

void UIGetRardWindow::OpenWindow() { node()->setActive(true); }

// The window stays active until the delay `time` has run out.
void UIGetRardWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UIGetRardWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game
