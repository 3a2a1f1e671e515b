#include "menu/UIGetRardWindow.h"

#include <string>

#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

void UIGetRardWindow::describe(ls::TypeBuilder<UIGetRardWindow>& b) {
    b.op("WindowStart", &UIGetRardWindow::WindowStart);
    b.op("Adaptation", &UIGetRardWindow::Adaptation);
    b.op("OpenWindow", &UIGetRardWindow::OpenWindow);
    b.op("CloseWindow", &UIGetRardWindow::CloseWindow);
    b.op("CloseTheWindow", &UIGetRardWindow::CloseTheWindow);
}

void UIGetRardWindow::GetRard(Rard rard, int num) {
    OpenWindow();
    ls::Node* panel = imgBackGround();
    if (!panel) return;
    switch (rard) {
        case Rard::Gold:
            window::setActive(panel->find("ImgBall"), false);
            window::setActive(panel->find("ImgRole"), false);
            window::setActive(panel->find("ImgGold"), true);
            window::setText(panel->find("ImgGold/TxtGoldValue"), std::to_string(num));
            if (UIController* ui = UIController::instance.get()) ui->setGold(ui->gold() + num);
            break;
        case Rard::Role:
            window::setActive(panel->find("ImgBall"), false);
            window::setActive(panel->find("ImgRole"), true);
            window::setActive(panel->find("ImgGold"), false);
            break;
        case Rard::Ball:
            window::setActive(panel->find("ImgBall"), true);
            window::setActive(panel->find("ImgRole"), false);
            window::setActive(panel->find("ImgGold"), false);
            window::setSprite(panel->find("ImgBall/ImgIcon"), "UI/Ball/" + std::to_string(num));
            break;
    }
}

void UIGetRardWindow::WindowStart() { Adaptation(); }

void UIGetRardWindow::Adaptation() { window::heightForm(imgBackGround(), host().screen().width); }

void UIGetRardWindow::OpenWindow() { node()->setActive(true); }

void UIGetRardWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UIGetRardWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game
