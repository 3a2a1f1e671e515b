#include "store/UIStoreWindow.h"

#include <algorithm>
#include <string>

#include "match/AudioController.h"
#include "menu/UIGetRardWindow.h"
#include "menu/UIMenuWindow.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/SavedKeys.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

namespace {

// Items 1 to 5 of each kind are unlocked by advertisements; 0 is free.
constexpr int kAdvertisementItems = 6;

void collectIcons(ls::Node* grid, std::vector<ls::Ref<ls::Image>>& out) {
    out.clear();
    if (!grid) return;
    for (auto& page : grid->children())
        for (auto& frame : page->children()) {
            ls::Node* icon = frame->find("ImgIcon");
            out.emplace_back(icon ? icon->get<ls::Image>() : nullptr);
        }
}

}  // namespace

void UIStoreWindow::describe(ls::TypeBuilder<UIStoreWindow>& b) {
    b.op("WindowStart", &UIStoreWindow::WindowStart);
    b.op("Adaptation", &UIStoreWindow::Adaptation);
    b.op("Initialization", &UIStoreWindow::Initialization);
    b.op("Load", &UIStoreWindow::Load);
    b.op("LockBall", &UIStoreWindow::LockBall);
    b.op("LockRole", &UIStoreWindow::LockRole);
    b.op("OpenWindow", &UIStoreWindow::OpenWindow);
    b.op("CloseWindow", &UIStoreWindow::CloseWindow);
    b.op("CloseTheWindow", &UIStoreWindow::CloseTheWindow);
    b.op("ReturnMenu", &UIStoreWindow::ReturnMenu);
    b.op("OpenMenuWindow", &UIStoreWindow::OpenMenuWindow);
}

void UIStoreWindow::reflect(ls::FieldVisitor& f) {
    std::vector<float> prices(ballPrice.begin(), ballPrice.end());
    f("ballPrice", prices);
    ballPrice.assign(prices.begin(), prices.end());
}

bool UIStoreWindow::BallLock(int index) const { return loadInt(*this, "Ball" + std::to_string(index)) == 1; }

bool UIStoreWindow::RoleLock(int index) const { return loadInt(*this, "Role" + std::to_string(index)) == 1; }

void UIStoreWindow::setCurBall(int v) {
    saveInt(*this, "curBall", v);
    _curBall = v;
}

void UIStoreWindow::setCurRole(int v) {
    saveInt(*this, "curRole", v);
    _curRole = v;
}

void UIStoreWindow::Initialization() {
    collectIcons(node()->find("ImgRole/ImgGrid"), roleList);
    collectIcons(node()->find("ImgBall/ImgGrid"), ballList);
}

void UIStoreWindow::Load() {
    ls::PreferencesStore* store = savedProgress(*this);
    if (!store) return;
    if (!store->hasKey("Ball0")) {
        store->setInt("Ball0", 1);
        setCurBall(0);
    }
    if (!store->hasKey("Role0")) {
        store->setInt("Role0", 1);
        setCurRole(0);
    }
    // Rebuilt from the keys every time, so opening and closing never lists an item twice.
    lockADSBallList.clear();
    lockADSRoleList.clear();
    for (int i = 0; i < kAdvertisementItems; ++i) {
        if (!BallLock(i)) lockADSBallList.push_back(i);
        if (!RoleLock(i)) lockADSRoleList.push_back(i);
    }
    setCurBall(store->getInt("curBall"));
    setCurRole(store->getInt("curRole"));
}

void UIStoreWindow::LockBall(int index) {
    if (index == -1) index = StoreBall;
    StoreBall = index;
    lockADSBallList.erase(std::remove(lockADSBallList.begin(), lockADSBallList.end(), index),
                          lockADSBallList.end());
    saveInt(*this, "Ball" + std::to_string(index), 1);
    if (UIController* ui = UIController::instance.get())
        if (UIGetRardWindow* reward = ui->uiGetRardWindow()) reward->GetRard(Rard::Ball, index);
    setCurBall(index);
}

void UIStoreWindow::LockRole(int index) {
    if (index == -1) index = storeRole;
    storeRole = index;
    lockADSRoleList.erase(std::remove(lockADSRoleList.begin(), lockADSRoleList.end(), index),
                          lockADSRoleList.end());
    saveInt(*this, "Role" + std::to_string(index), 1);
    if (UIController* ui = UIController::instance.get())
        if (UIGetRardWindow* reward = ui->uiGetRardWindow()) reward->GetRard(Rard::Role, index);
    setCurRole(index);
}

void UIStoreWindow::WindowStart() {
    Adaptation();
    Initialization();
    Load();
}

void UIStoreWindow::Adaptation() {
    const int w = host().screen().width;
    window::heightForm(node(), w);
    window::heightForm(node()->find("Role"), w);
    window::heightForm(node()->find("Ball"), w);
    std::vector<ls::GridLayout*> grids;
    node()->getAllInChildren(grids, true);
    for (ls::GridLayout* grid : grids) window::gridForm(*grid, w);
    // The grids' widths are the paging steps: the role strip moves by its width per page, the
    // ball strip by half of its width, one screen either way.
    if (ls::Node* n = node()->find("ImgRole/ImgGrid"))
        if (auto* rect = n->get<ls::RectTransform>())
            rect->setSizeDelta({static_cast<float>(w * 720) / 720.0f, 0});
    if (ls::Node* n = node()->find("ImgBall/ImgGrid"))
        if (auto* rect = n->get<ls::RectTransform>())
            rect->setSizeDelta({static_cast<float>(w * 1440) / 720.0f, 0});
}

void UIStoreWindow::OpenWindow() {
    Load();
    node()->setActive(true);
}

void UIStoreWindow::CloseWindow(float time) {
    Load();
    window::setActive(node()->find("Ball"), false);
    window::setActive(node()->find("Role"), false);
    invoke("CloseTheWindow", time);
}

void UIStoreWindow::CloseTheWindow() { node()->setActive(false); }

void UIStoreWindow::ReturnMenu() {
    if (AudioController* audio = AudioController::instance.get()) audio->Play(audio->hit);
    if (ls::Animator* a = node()->get<ls::Animator>()) a->setTrigger("Close");
    invoke("OpenMenuWindow", 1.0);
    CloseWindow(1.0f);
}

void UIStoreWindow::OpenMenuWindow() {
    if (UIController* ui = UIController::instance.get())
        if (UIMenuWindow* menu = ui->uiMenuWindow()) menu->OpenWindow();
}

}  // namespace game
