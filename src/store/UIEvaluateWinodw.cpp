#include "store/UIEvaluateWinodw.h"

#include <string>

#include "platform/app/Settings.h"
#include "platform/device/Device.h"
#include "platform/ui/RectTransform.h"
#include "progress/SavedKeys.h"
#include "progress/WindowPattern.h"

namespace game {

void UIEvaluateWinodw::describe(ls::TypeBuilder<UIEvaluateWinodw>& b) {
    b.op("WindowStart", &UIEvaluateWinodw::WindowStart);
    b.op("Adaptation", &UIEvaluateWinodw::Adaptation);
    b.op("OpenWindow", &UIEvaluateWinodw::OpenWindow);
    b.op("Evaluste", &UIEvaluateWinodw::Evaluste);
    b.op("CloseWindow", &UIEvaluateWinodw::CloseWindow);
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
    setEvaluateNum(evaluateNum() + 1);
}

void UIEvaluateWinodw::Evaluste() {
    const ls::Settings* settings = service<ls::Settings>();
    const std::string address = settings ? ls::storeAddress(*settings) : std::string();
    if (ls::Device* device = service<ls::Device>(); device && !address.empty()) device->openUrl(address);
    CloseWindow();
}

void UIEvaluateWinodw::CloseWindow() { node()->setActive(false); }

}  // namespace game
