#include "store/UILuckDrawWindow.h"

#include "match/AudioController.h"
#include "menu/UIMenuWindow.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

void UILuckDrawWindow::describe(ls::TypeBuilder<UILuckDrawWindow>& b) {
    b.op("WindowStart", &UILuckDrawWindow::WindowStart);
    b.op("Adaptation", &UILuckDrawWindow::Adaptation);
    b.op("OpenWindow", &UILuckDrawWindow::OpenWindow);
    b.op("CloseWindow", &UILuckDrawWindow::CloseWindow);
    b.op("CloseTheWindow", &UILuckDrawWindow::CloseTheWindow);
    b.op("ReturnMenu", &UILuckDrawWindow::ReturnMenu);
}

void UILuckDrawWindow::WindowStart() { Adaptation(); }

void UILuckDrawWindow::Adaptation() {
    const int w = host().screen().width;
    window::heightForm(node(), w);
    window::heightForm(node()->find("ImgLuckDraw"), w);
}

void UILuckDrawWindow::OpenWindow() {
    node()->setActive(true);
    const int birds = UIController::instance ? UIController::instance->birdNum() : 0;
    window::setActive(btnStartSpin(), birds == 3);
    window::setActive(btnWatchADS(), birds < 3);
}

void UILuckDrawWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UILuckDrawWindow::CloseTheWindow() { node()->setActive(false); }

void UILuckDrawWindow::ReturnMenu() {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    if (UIController* ui = UIController::instance.get())
        if (UIMenuWindow* menu = ui->uiMenuWindow()) menu->OpenWindow();
    CloseWindow(0);
}

}  // namespace game
