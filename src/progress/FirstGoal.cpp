/*
 * Switches the level bar between its first-goal look and its normal one every frame, from the
 * UIController's current target.
 */
#include "progress/FirstGoal.h"

#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

void FirstGoal::update() {
    const UIController* ui = UIController::instance.get();
    if (!ui) return;
    const bool first = ui->maxExp() == 0;
    ls::Node* bar = node();
    ls::Node* goal = goal_.find(*bar, "ImgFirstGoal");
    window::setActive(goal, first);
    window::setActive(recordSlider_.find(*bar, "RecordSlider"), !first);
    window::setActive(maxDir_.find(*bar, "ImgEx/TxtMaxDir"), !first);
    window::setActive(goalFlag_.find(*bar, "ImgEx/ImgGoal"), first);
    // The label is looked up below goal, so goal must exist; any positive exp switches the
    // wording.
    if (first && goal)
        window::setText(goalText_.find(*goal, "Txt"),
                        ui->exp() > 0 ? "LEVEL 1 REACHED!" : "FIRST KICK = LEVEL 1");
}

}  // namespace game
