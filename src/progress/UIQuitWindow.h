#pragma once

#include "platform/core/Core.h"

namespace game {

// "Quit Longshot?" over the main menu, asked before the desktop game closes from the menu: a
// player who pressed Escape once too often stays where they were. Quit writes the last moment
// the game was seen running, so the offline earnings of the next launch count from the very
// moment the game closed, then asks the program to end.
class UIQuitWindow : public ls::Behaviour<UIQuitWindow> {
public:
    static constexpr const char* kTypeName = "UIQuitWindow";

    static void describe(ls::TypeBuilder<UIQuitWindow>& b);

    void start() override;
    bool isOpen() const { return node()->activeSelf(); }
    void OpenWindow();
    // The buttons: stay in the game, or quit it.
    void Stay();
    void Quit();

private:
    void adapt();
    bool adapted_ = false;
};

}  // namespace game
