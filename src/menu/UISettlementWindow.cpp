#include "menu/UISettlementWindow.h"

#include "progress/WindowPattern.h"

namespace game {

void UISettlementWindow::describe(ls::TypeBuilder<UISettlementWindow>& b) {
    b.op("WindowStart", &UISettlementWindow::WindowStart);
    b.op("Adaptation", &UISettlementWindow::Adaptation);
    b.op("OpenWindow", &UISettlementWindow::OpenWindow);
    b.op("CloseWindow", &UISettlementWindow::CloseWindow);
    b.op("CloseTheWindow", &UISettlementWindow::CloseTheWindow);
}

void UISettlementWindow::WindowStart() { Adaptation(); }

void UISettlementWindow::Adaptation() { window::heightForm(imgBackGround(), host().screen().width); }

void UISettlementWindow::OpenWindow() { node()->setActive(true); }

void UISettlementWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UISettlementWindow::CloseTheWindow() { node()->setActive(false); }

}  // namespace game
