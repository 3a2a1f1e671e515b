/*
 * Shows the level-up window with its sound and number, and hides it through a scheduled call.
 * UIController::LvUp opens it when the level has risen since the previous check. Start-up closes
 * it with a delay of 0 and then schedules that check for a second later.
 */
#include "progress/UILevelUpWindow.h"

#include <string>

#include "match/AudioController.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

void UILevelUpWindow::describe(ls::TypeBuilder<UILevelUpWindow>& b) {
    b.op("WindowStart", &UILevelUpWindow::WindowStart);
    b.op("Adaptation", &UILevelUpWindow::Adaptation);
    b.op("OpenWindow", &UILevelUpWindow::OpenWindow);
    b.op("CloseWindow", &UILevelUpWindow::CloseWindow);
    b.op("CloseTheWindow", &UILevelUpWindow::CloseTheWindow);
}

void UILevelUpWindow::WindowStart() { Adaptation(); }

void UILevelUpWindow::Adaptation() { window::heightForm(node(), host().screen().width); }

void UILevelUpWindow::OpenWindow() {
    node()->setActive(true);
    // A muted sound source plays nothing audible; the window still shows the level.
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->levelUp);
    // The level is read at opening time; without a controller the label keeps its old text.
    if (UIController* ui = UIController::instance.get())
        window::setText(node()->find("ImgLv/TxtLv"), std::to_string(ui->lv()));
}

void UILevelUpWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UILevelUpWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game
