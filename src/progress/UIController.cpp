#include "progress/UIController.h"

#include "menu/UIMenuWindow.h"
#include "platform/prefs/PreferencesStore.h"
#include "progress/UIGameWindow.h"

namespace game {

ls::Ref<UIController> UIController::instance;

void UIController::start() {
    instance = this;
    if (auto* prefs = service<ls::PreferencesStore>()) recordDir_ = prefs->getInt("recordDir");
    setExp(0);
    setDirM(0);
    if (UIMenuWindow* menu = uiMenuWindow()) menu->WindowStart();
}

void UIController::setBirdNum(int v) {
    if (v > 3) return;
    birdNum_ = v;
}

// Saved inverted: an absent key means vibration is on.
bool UIController::canShock() const {
    auto* prefs = service<ls::PreferencesStore>();
    return !prefs || prefs->getInt("canShock") == 0;
}

void UIController::setCanShock(bool v) {
    if (auto* prefs = service<ls::PreferencesStore>()) prefs->setInt("canShock", v ? 0 : 1);
}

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
