#pragma once

#include <array>
#include <vector>

#include "platform/core/Core.h"

namespace ls {
class Image;
}

namespace game {

// The store of balls and characters (roles). For now it has the window pattern with its screen
// adaptation, the ownership tests, the fresh-install grants and the saved selection, and the
// grant of a character that the level-up check makes. The grids' pictures, the tabs and pages,
// previews with their 3D models, buying and the advertisement grants come with the store work.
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
    int storeRole = 0;
    int StoreBall = 0;
    int _curRole = 0;
    int _curBall = 0;

    static void describe(ls::TypeBuilder<UIStoreWindow>& b);
    void reflect(ls::FieldVisitor& f) override;

    // True when the item is owned: its key holds exactly 1.
    bool BallLock(int index) const;
    bool RoleLock(int index) const;

    // The selection; each write saves its key.
    int curBall() const { return _curBall; }
    void setCurBall(int v);
    int curRole() const { return _curRole; }
    void setCurRole(int v);

    // Collects the item icons of both grids.
    void Initialization();
    // Grants ball 0 and role 0 on a fresh install, rebuilds the advertisement lists and applies
    // the saved selection.
    void Load();
    // Grant an item, select it and announce it in the reward window (index -1: the item on show).
    void LockBall(int index);
    void LockRole(int index);

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
    // The back button: the closing animation, then the menu a second later.
    void ReturnMenu();
    void OpenMenuWindow();
};

}  // namespace game
