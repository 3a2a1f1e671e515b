#pragma once

#include "menu/RewardKinds.h"
#include "platform/core/Core.h"

namespace ls {
class Random;
}

namespace game {

// The prize wheel reached from the menu. A spin is free with three birds collected, and otherwise
// costs a rewarded advertisement, without limit. The prize is drawn first; the wheel then turns
// for 3 s through whole turns to rest inside that prize's sector, and the reward window hands the
// prize over.
class UILuckDrawWindow : public ls::Behaviour<UILuckDrawWindow> {
public:
    static constexpr const char* kTypeName = "UILuckDrawWindow";
    static constexpr float kSpinSeconds = 3.0f;

    // One row of the prize table: the drawn number's range of 1 to 99, the range of resting
    // angles (degrees, both ends included) and the prize.
    struct PrizeRow {
        int from, to;
        int angleFrom, angleTo;
        Rard rard;
        int num;
    };
    static const PrizeRow kPrizes[8];

    // What one spin draws, in the order it draws it: the table row, the whole turns and the
    // resting angle within the row's range.
    struct Spin {
        int row = 0;
        int turns = 0;
        int angle = 0;
    };
    static Spin DrawSpin(ls::Random& random);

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
    // The free spin: spends the three birds, then spins.
    void BuyLuckDraw();
    // The spin by advertisement: spins when the advertisement pays out.
    void ADSLuckDraw();
    // One spin; a request while the wheel turns only clicks.
    void LuckDraw();
    void CloseWindow(float time);
    void CloseTheWindow();
    // The back button: the menu opens at once.
    void ReturnMenu();
};

}  // namespace game
