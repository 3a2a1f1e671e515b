#pragma once

#include "platform/core/Core.h"

namespace ls {
class RectTransform;
}

namespace game {

// The rating prompt. Asked for after some runs, it shows on the first three requests of an
// installation, whatever the player answered; its rate button opens the store page.
class UIEvaluateWinodw : public ls::Behaviour<UIEvaluateWinodw> {
public:
    static constexpr const char* kTypeName = "UIEvaluateWinodw";

    int _evaluateNum = 0;
    ls::Ref<ls::RectTransform> evaluate;

    static void describe(ls::TypeBuilder<UIEvaluateWinodw>& b);
    void reflect(ls::FieldVisitor& f) override;

    int evaluateNum() const { return _evaluateNum; }
    void setEvaluateNum(int v);

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void Evaluste();
    // Hides at once: unlike the other windows this one takes no delay.
    void CloseWindow();
};

}  // namespace game
