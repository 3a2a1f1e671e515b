#pragma once

#include "menu/RewardKinds.h"
#include "platform/core/Core.h"

namespace game {

// The reward window: announces a ball, a character or gold just received. Gold it also pays;
// balls and characters are granted by the caller, and the window only shows them.
class UIGetRardWindow : public ls::Behaviour<UIGetRardWindow> {
public:
    static constexpr const char* kTypeName = "UIGetRardWindow";

    static void describe(ls::TypeBuilder<UIGetRardWindow>& b);

    ls::Node* imgBackGround() const { return node()->find("ImgBackGround"); }

    // Opens the window on one reward: `num` is the ball's index, the role's index (not shown) or
    // the amount of gold. A second reward while open replaces the first, and gold pays again.
    void GetRard(Rard rard, int num);

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
};

}  // namespace game
