#pragma once

#include <string>

#include "platform/core/Core.h"

namespace game {

// The in-run HUD, so far with only what the kick and the end of a run call: the rating banner,
// the first-run tip and the distance marker. Labels and adaptation come with the HUD's own work.
class UIGameWindow : public ls::Behaviour<UIGameWindow> {
public:
    static constexpr const char* kTypeName = "UIGameWindow";

    ls::Ref<ls::Node> imgTips;

    void reflect(ls::FieldVisitor& f) override { f("imgTips", imgTips); }

    ls::Node* imgUp() const { return node()->find("ImgUp"); }
    ls::Node* imgDir() const { return node()->find("ImgDir"); }
    ls::Node* imgExcitation() const { return node()->find("ImgUp/ImgExcitation"); }

    // Shows the named rating image of the kick banner, then the banner itself.
    void OpenExcitation(const std::string& name);
    // Pins the distance marker next to the ball where it stopped.
    void OpenDir();
    void CloseDir();
};

}  // namespace game
