#include "progress/UIController.h"

#include "menu/UIMenuWindow.h"
#include "progress/UIGameWindow.h"

namespace game {

ls::Ref<UIController> UIController::instance;

void UIController::start() {
    instance = this;
    setExp(0);
    setDirM(0);
    if (UIMenuWindow* menu = uiMenuWindow()) menu->WindowStart();
}

void UIController::setBirdNum(int v) {
    if (v > 3) return;
    birdNum_ = v;
}

bool UIController::canShock() const { return true; }

void UIController::setCanShock(bool) {}

template <class W>
W* UIController::window(const char* name) const {
    ls::Node* parent = node()->parent();
    if (!parent) return nullptr;
    ls::Node* n = parent->find(name);
    return n ? n->get<W>() : nullptr;
}

UIGameWindow* UIController::uiGameWindow() const { return window<UIGameWindow>("ImgGameWindow"); }
UIMenuWindow* UIController::uiMenuWindow() const { return window<UIMenuWindow>("ImgMenuWindow"); }

}  // namespace game
