#pragma once

#include <string>

#include "platform/core/Core.h"

namespace ls {
class Image;
class Slider;
class Text;
}  // namespace ls

namespace game {

// The HUD over the course, in the menu and during a run: the run's distance, a level bar that
// compares the run with the level's target and the record, the kick banner, the distance marker
// pinned at the resting ball, and a first-run tip. The progress controller writes the numbers;
// the kick and the end of a run switch the banner, the marker and the tip.
class UIGameWindow : public ls::Behaviour<UIGameWindow> {
public:
    static constexpr const char* kTypeName = "UIGameWindow";

    // Scene field: the first-run tip, shown and hidden by the kick.
    ls::Ref<ls::Node> imgTips;

    static void describe(ls::TypeBuilder<UIGameWindow>& b);
    void reflect(ls::FieldVisitor& f) override { f("imgTips", imgTips); }

    // Looked up below the window's node at every access.
    ls::Node* imgUp() const { return node()->find("ImgUp"); }
    ls::Node* imgDir() const { return node()->find("ImgDir"); }
    ls::Node* imgExcitation() const { return node()->find("ImgUp/ImgExcitation"); }
    ls::Text* txtDirM() const;
    ls::Text* txtLv() const;
    ls::Image* imgSliderValue() const;
    ls::Text* txtMaxDir() const;
    ls::Slider* sldRecord() const;
    ls::Text* txtRecord() const;

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();

    // Shows the named rating of the kick banner, then the banner. Nothing hides them again: the
    // scene reload after the run brings them back as authored.
    void OpenExcitation(const std::string& name);
    // Pins the distance marker half a unit above the ball, in screen pixels, with the distance.
    void OpenDir();
    void CloseDir();

private:
    // The parts the HUD writes at every frame; one for each accessor above.
    mutable ls::NodeLookup dirM_, lv_, sliderValue_, maxDir_, record_, recordText_;
};

}  // namespace game
