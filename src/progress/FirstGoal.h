#pragma once

#include "platform/core/Core.h"

namespace game {

// On the HUD's level bar ("ImgLVSlider"). Level 0 has a target of 0, so the first kick of any
// length fills the bar and earns level 1: at level 0 the bar shows that goal in words (its
// child "ImgFirstGoal") and a flag in the target's box instead of the number 0, and the record
// marker, which has no target to stand against, is hidden. From level 1 on it shows the bar as
// authored. The numbers themselves are still written by the progress controller.
class FirstGoal : public ls::Behaviour<FirstGoal> {
public:
    static constexpr const char* kTypeName = "FirstGoal";

    void update() override;

private:
    // The bar's parts, looked up at every frame.
    ls::NodeLookup goal_, recordSlider_, maxDir_, goalFlag_, goalText_;
};

}  // namespace game
