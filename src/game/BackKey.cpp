/*
 * Turns one press into at most one step back by trying the layers from the top down: the modal
 * stack, a ball in motion, the store and wheel screens, the settings panel, then the quit
 * question. The first layer that applies ends the search even when its button cannot be clicked,
 * so a press does not fall through to what lies beneath.
 */
#include "game/BackKey.h"

#include <string_view>

#include "match/Player.h"
#include "menu/UIMenuWindow.h"
#include "platform/ui/Button.h"
#include "progress/ModalStack.h"
#include "progress/UIQuitWindow.h"

namespace game {

namespace {

// The button that closes each window of the modal stack, below the window's node.
const char* closeButtonOf(std::string_view window) {
    if (window == "ImgSettlementWindow") return "ImgBackGround/BtnClaim";
    if (window == "ImgGetRardWindow") return "ImgBackGround/BtnOk";
    if (window == "ImgWatchADSWindow") return "BtnClose";
    if (window == "ImgLevelUpWindow") return "BtnOk";
    if (window == "ImgEvaluateWinodw") return "ImgEvaluate/BtnClose";
    if (window == "ImgQuitWindow") return "BtnStay";
    return nullptr;
}

// Accepts a null owner or path and returns false, which is how a window without a listed button
// ends as Nothing. A button hidden by itself or by a parent is not pressed either.
bool click(ls::Node* owner, const char* path) {
    ls::Node* n = owner && path ? owner->find(path) : nullptr;
    ls::Button* button = n && n->activeInHierarchy() ? n->get<ls::Button>() : nullptr;
    return button && button->click();
}

}  // namespace

BackKey::Step BackKey::press(ls::Host& host) {
    ls::Node* root = host.scene().find("UIRoot");
    // The loading screen has nothing to go back from.
    if (!root) return Step::Nothing;
    if (auto* stack = root->get<ModalStack>())
        if (ls::Node* top = stack->top())
            return click(top, closeButtonOf(top->name())) ? Step::ClosedWindow : Step::Nothing;
    if (Player::instance && Player::instance->speed != 0) return Step::Pause;
    for (const char* screen : {"ImgStoreWindow", "ImgLuckDrawWindow"}) {
        ls::Node* w = root->find(screen);
        if (!w || !w->activeSelf()) continue;
        // Only the screen just left is held back: sent away at game time 12.0, it ignores presses
        // until 13.0. The mark is set after a successful click, so a refused one can be tried
        // again at once.
        if (w == leaving_.get() && host.time().time() < leavingUntil_) return Step::Nothing;
        if (!click(w, "BtnBack")) return Step::Nothing;
        leaving_ = w;
        leavingUntil_ = host.time().time() + kLeavingSeconds;
        return Step::LeftScreen;
    }
    ls::Node* menuNode = root->find("ImgMenuWindow");
    auto* menu = menuNode && menuNode->activeSelf() ? menuNode->get<UIMenuWindow>() : nullptr;
    if (!menu) return Step::Nothing;
    if (menu->openSetting()) {
        menu->SetSetting();
        return Step::ClosedSettings;
    }
    ls::Node* quitNode = root->find("ImgQuitWindow");
    auto* quit = quitNode ? quitNode->get<UIQuitWindow>() : nullptr;
    if (!quit) return Step::Nothing;
    quit->OpenWindow();
    return Step::AskedToQuit;
}

}  // namespace game
