#pragma once

#include "platform/core/Core.h"

namespace game {

// The prize wheel reached from the menu. For now it has the window pattern, the bird tally that
// the progress controller drives and the choice of spin button on opening; the spin itself and
// its prizes come with the luck-draw work.
class UILuckDrawWindow : public ls::Behaviour<UILuckDrawWindow> {
public:
    static constexpr const char* kTypeName = "UILuckDrawWindow";

    // No spin is running.
    bool canLuckDraw = true;
    // Scene field: the wheel; its child "Draw" turns.
    ls::Ref<ls::Node> luckDraw;

    static void describe(ls::TypeBuilder<UILuckDrawWindow>& b);
    void reflect(ls::FieldVisitor& f) override { f("luckDraw", luckDraw); }

    ls::Node* imgBrid() const { return node()->find("ImgBrid"); }
    ls::Node* btnStartSpin() const { return node()->find("BtnStartSpin"); }
    ls::Node* btnWatchADS() const { return node()->find("BtnWatchADS"); }

    void WindowStart();
    void Adaptation();
    // Shows the free spin with three birds collected, the spin by advertisement otherwise.
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
    // The back button: the menu opens at once.
    void ReturnMenu();
};

}  // namespace game
