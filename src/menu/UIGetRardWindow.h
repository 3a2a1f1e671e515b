#pragma once

#include "menu/RewardKinds.h"
#include "platform/core/Core.h"

namespace game {

// The reward window: announces a ball, a character or gold just received. Gold it also pays; a
// ball or a character has been granted by the caller already.
class UIGetRardWindow : public ls::Behaviour<UIGetRardWindow> {
public:
    static constexpr const char* kTypeName = "UIGetRardWindow";

    static void describe(ls::TypeBuilder<UIGetRardWindow>& b);

    ls::Node* imgBackGround() const { return node()->find("ImgBackGround"); }

    // Shows one reward: `num` is the ball's index for Ball, the amount for Gold (paid at once),
    // unused for Role. A second reward while open replaces the first (and pays again).
    void GetRard(Rard rard, int num);

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
};

}  // namespace game
