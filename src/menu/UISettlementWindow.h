#pragma once

#include "platform/core/Core.h"

namespace game {

// The end-of-run window. For now it has the window pattern and the bird tally that the progress
// controller drives; the payout, the tripling advertisement and the claim that reloads the scene
// come with the end-of-run work.
class UISettlementWindow : public ls::Behaviour<UISettlementWindow> {
public:
    static constexpr const char* kTypeName = "UISettlementWindow";

    static void describe(ls::TypeBuilder<UISettlementWindow>& b);

    ls::Node* imgBackGround() const { return node()->find("ImgBackGround"); }
    // Three marks for caught birds, then three for missing ones.
    ls::Node* imgBrid() const { return node()->find("ImgBackGround/ImgBrid"); }

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();
};

}  // namespace game
