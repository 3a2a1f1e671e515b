#pragma once

#include <span>
#include <vector>

#include "platform/core/Core.h"

namespace ls {
class Animator;
class Image;
struct Sprite;
}  // namespace ls

namespace game {

// The store of balls and characters (roles): the catalogue with its ownership and selection, and
// the window around it, two tabs of pages six items each, paged by a quick horizontal drag.
// Ball 0 and role 0 are free, items 1 to 5 of each kind come one at random per rewarded
// advertisement, balls 6 to 16 are bought with gold and role 6 is granted by level; roles 7 to 11
// can be looked at but never owned. Tapping an item puts it on show: its model replaces the ball's
// or the kicker's on the pitch, owned or not, and closing the store brings back the selection.
class UIStoreWindow : public ls::Behaviour<UIStoreWindow> {
public:
    static constexpr const char* kTypeName = "UIStoreWindow";

    static constexpr int kBalls = 17;
    static constexpr int kRoles = 12;

    // Gold prices of balls 6 to 16; the scene may set others.
    std::vector<int> ballPrice{3000, 6000, 9000, 12000, 15000, 18000, 21000, 24000, 27000, 30000, 33000};
    // The item icons of the two grids, page by page in index order.
    std::vector<ls::Ref<ls::Image>> roleList;
    std::vector<ls::Ref<ls::Image>> ballList;
    // Items 0 to 5 not owned yet, ascending: what an advertisement can unlock.
    std::vector<int> lockADSRoleList;
    std::vector<int> lockADSBallList;
    // The items on show, last previewed; they may be locked.
    int storeRole = 0;
    int StoreBall = 0;
    int _curRole = 0;
    int _curBall = 0;
    int _rolePage = 0;
    int _ballPage = 0;
    // Drag paging is ready; a page turn cools it down for half a second.
    bool canDrag = true;

    static void describe(ls::TypeBuilder<UIStoreWindow>& b);
    void reflect(ls::FieldVisitor& f) override;

    ls::Animator* animator() const;
    ls::Node* roleGrid() const { return node()->find("ImgRole/ImgGrid"); }
    ls::Node* ballGrid() const { return node()->find("ImgBall/ImgGrid"); }

    // True when the item is owned: its key holds exactly 1.
    bool BallLock(int index) const;
    bool RoleLock(int index) const;

    // The selection; each write redraws that kind's grid and saves its key. Neither checks
    // ownership nor swaps a model.
    int curBall() const { return _curBall; }
    void setCurBall(int v);
    int curRole() const { return _curRole; }
    void setCurRole(int v);
    // The page of each tab; out-of-range pages are ignored.
    int rolePage() const { return _rolePage; }
    void setRolePage(int v);
    int ballPage() const { return _ballPage; }
    void setBallPage(int v);

    // Collects the item icons of both grids.
    void Initialization();
    // Grants ball 0 and role 0 on a fresh install, rebuilds the advertisement lists and applies
    // the saved selection.
    void Load();
    // A tap on an item: selects it if owned, puts it on show and swaps its model in.
    void ChangeBall(int index);
    void ChangeRole(int index);
    // Grants an item, shows it in the reward window and selects it (index -1: the item on show).
    void LockBall(int index);
    void LockRole(int index);
    // Buys the ball on show for gold, when it has a price, is not owned and is affordable.
    void BuyBall();
    // A rewarded advertisement whose payout grants a random item of the advertisement list.
    void WatchAdsBall();
    void WatchAdsRole();
    void RandomBall();
    void RandomRole();
    // Replace the 3D model of the ball or the kicker.
    void ChangeBallMode(int index);
    void ChangeRoleMode(int index);

    void OpenRole();
    void OpenBall();
    // Bound to the drag of the grids: a movement beyond 3 on the "Mouse X" axis turns the page.
    void DragRoleGrid();
    void DragBallGrid();
    void DragCD();

    void WindowStart();
    void Adaptation();
    // Opens on the role tab, at the page of the selected role.
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
    // The back button: the closing animation, then the menu a second later.
    void ReturnMenu();
    void OpenMenuWindow();

private:
    // `owned` and `locked` are the catalogue's icons of each item (ResManager's arrays).
    void drawGrid(const std::vector<ls::Ref<ls::Image>>& items, std::span<const ls::Sprite* const> owned,
                  std::span<const ls::Sprite* const> locked, int selected, bool balls);
    void refreshBuyButton();
};

}  // namespace game
