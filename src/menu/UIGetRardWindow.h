#pragma once

#include "platform/core/Core.h"

namespace game {

// The reward window: announces a ball, a character or gold just received. For now it has the
// window pattern; showing and paying a reward comes with the rewards work.
class UIGetRardWindow : public ls::Behaviour<UIGetRardWindow> {
public:
    static constexpr const char* kTypeName = "UIGetRardWindow";

    static void describe(ls::TypeBuilder<UIGetRardWindow>& b);

    ls::Node* imgBackGround() const { return node()->find("ImgBackGround"); }

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
};

}  // namespace game
