#pragma once

#include "platform/core/Core.h"

namespace ls {
class RectTransform;
}

namespace game {

// The rating prompt, shown on at most the first three requests of an installation. Unlike the
// other windows it closes at once. The rate button comes with the rating work.
class UIEvaluateWinodw : public ls::Behaviour<UIEvaluateWinodw> {
public:
    static constexpr const char* kTypeName = "UIEvaluateWinodw";

    int _evaluateNum = 0;
    // Scene field: the prompt's panel, adapted to the screen.
    ls::Ref<ls::RectTransform> evaluate;

    static void describe(ls::TypeBuilder<UIEvaluateWinodw>& b);
    void reflect(ls::FieldVisitor& f) override;

    // Requests made so far; each write saves "evaluateNum".
    int evaluateNum() const { return _evaluateNum; }
    void setEvaluateNum(int v);

    void WindowStart();
    void Adaptation();
    // A request: counted always, shown only while the count read is 2 or less.
    void OpenWindow();
    // The rate button: the store page, then the prompt hides. Rating does not change the count.
    void Evaluste();
    void CloseWindow();
};

}  // namespace game
