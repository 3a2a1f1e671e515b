#pragma once

#include "platform/core/Core.h"

namespace game {

// Announces a level gained in the previous run, one second after the scene starts: the
// level-up sound and the new level's number. Its close control is bound in the scene.
class UILevelUpWindow : public ls::Behaviour<UILevelUpWindow> {
public:
    static constexpr const char* kTypeName = "UILevelUpWindow";

    static void describe(ls::TypeBuilder<UILevelUpWindow>& b);

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
};

}  // namespace game
