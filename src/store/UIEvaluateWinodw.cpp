#include "store/UIEvaluateWinodw.h"

#include "platform/app/Settings.h"
#include "platform/device/Device.h"
#include "platform/ui/RectTransform.h"
#include "progress/SavedKeys.h"
#include "progress/WindowPattern.h"

namespace game {

void UIEvaluateWinodw::describe(ls::TypeBuilder<UIEvaluateWinodw>& b) {
    b.op("WindowStart", &UIEvaluateWinodw::WindowStart)
        .op("Adaptation", &UIEvaluateWinodw::Adaptation)
        .op("OpenWindow", &UIEvaluateWinodw::OpenWindow)
        .op("Evaluste", &UIEvaluateWinodw::Evaluste)
        .op("CloseWindow", &UIEvaluateWinodw::CloseWindow);
}

void UIEvaluateWinodw::reflect(ls::FieldVisitor& f) { f("evaluate", evaluate); }

void UIEvaluateWinodw::setEvaluateNum(int v) {
    saveInt(*this, "evaluateNum", v);
    _evaluateNum = v;
}

void UIEvaluateWinodw::WindowStart() { Adaptation(); }

void UIEvaluateWinodw::Adaptation() {
    if (evaluate) window::heightForm(evaluate->node(), host().screen().width);
}

void UIEvaluateWinodw::OpenWindow() {
    setEvaluateNum(loadInt(*this, "evaluateNum"));
    if (evaluateNum() <= 2) node()->setActive(true);
    // Counted whether or not it showed: an installation is asked three times in all.
    setEvaluateNum(plusOne(evaluateNum()));
}

void UIEvaluateWinodw::Evaluste() {
    const auto* settings = service<ls::Settings>();
    auto* device = service<ls::Device>();
    if (!settings || !device) return;
    // An unusable package identifier leaves no page to open, and the button does nothing at all;
    // storeAddress has said why, once. A desktop device opens the store's web page instead.
    const std::string address = ls::storeAddress(*settings);
    if (address.empty()) return;
    device->openUrl(address);
    CloseWindow();
}

void UIEvaluateWinodw::CloseWindow() { node()->setActive(false); }

}  // namespace game
