#include "menu/UIGetRardWindow.h"

#include "progress/WindowPattern.h"

namespace game {

void UIGetRardWindow::describe(ls::TypeBuilder<UIGetRardWindow>& b) {
    b.op("WindowStart", &UIGetRardWindow::WindowStart);
    b.op("Adaptation", &UIGetRardWindow::Adaptation);
    b.op("OpenWindow", &UIGetRardWindow::OpenWindow);
    b.op("CloseWindow", &UIGetRardWindow::CloseWindow);
    b.op("CloseTheWindow", &UIGetRardWindow::CloseTheWindow);
}

void UIGetRardWindow::WindowStart() { Adaptation(); }

void UIGetRardWindow::Adaptation() { window::heightForm(imgBackGround(), host().screen().width); }

void UIGetRardWindow::OpenWindow() { node()->setActive(true); }

void UIGetRardWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UIGetRardWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game
