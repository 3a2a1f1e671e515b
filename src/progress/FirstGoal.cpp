/*
 * Switches the level bar's child nodes between two looks at every update, by whether the
 * controller's target is zero, so no event has to announce the change.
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
    ls::Node* goal = bar->find("ImgFirstGoal");
    window::setActive(goal, first);
    window::setActive(bar->find("RecordSlider"), !first);
    window::setActive(bar->find("ImgEx/TxtMaxDir"), !first);
    window::setActive(bar->find("ImgEx/ImgGoal"), first);
    // The wording changes once exp rises above 0 while the target is still 0.
    if (first && goal)
        window::setText(goal->find("Txt"), ui->exp() > 0 ? "LEVEL 1 REACHED!" : "FIRST KICK = LEVEL 1");
}

}  // namespace game
