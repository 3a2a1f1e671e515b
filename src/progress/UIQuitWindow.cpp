/*
 * Asks before the game ends. The node's active flag is the open state, so OpenWindow does nothing
 * while the window shows, and Stay and Quit do nothing while it is hidden.
 */
#include "progress/UIQuitWindow.h"

#include <string>

#include "match/AudioController.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

void UIQuitWindow::describe(ls::TypeBuilder<UIQuitWindow>& b) {
    b.op("OpenWindow", &UIQuitWindow::OpenWindow);
    b.op("Stay", &UIQuitWindow::Stay);
    b.op("Quit", &UIQuitWindow::Quit);
}

void UIQuitWindow::start() { adapt(); }

// Called from both start and OpenWindow, whichever comes first; the flag stops the second call
// from scaling the height again.
void UIQuitWindow::adapt() {
    // Its band grows with the screen's width like every window's, once per scene.
    if (!adapted_) window::heightForm(node(), host().screen().width);
    adapted_ = true;
}

void UIQuitWindow::OpenWindow() {
    if (isOpen()) return;
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    adapt();
    node()->setActive(true);
}

void UIQuitWindow::Stay() {
    if (!isOpen()) return;
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    node()->setActive(false);
}

void UIQuitWindow::Quit() {
    if (!isOpen()) return;
    // Stamped before the request, so the time is already written when the program ends.
    if (UIController* ui = UIController::instance.get()) ui->setTimeDate(std::to_string(ui->curTimeDate()));
    host().requestQuit();
}

}  // namespace game
