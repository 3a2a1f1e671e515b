/*
 * Keeps three volume rows in step with the audio service and turns presses into level changes.
 * Buttons and keyboard meet in step(), which writes the new level to the service and calls show();
 * show() also runs at start and on every update, so it picks up levels changed elsewhere.
 */
#include "menu/SoundLevelsPanel.h"

#include <string>

#include "menu/UIMenuWindow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

constexpr const char* kRowNames[] = {"Master", "Music", "Effects"};

bool isRow(int row) { return row >= SoundLevelsPanel::Master && row <= SoundLevelsPanel::Effects; }

}  // namespace

// Any row other than Music or Effects falls through to master, so step() checks the row first.
int& levelOf(ls::SoundLevels& levels, int row) {
    if (row == SoundLevelsPanel::Music) return levels.music;
    if (row == SoundLevelsPanel::Effects) return levels.effects;
    return levels.master;
}

void SoundLevelsPanel::describe(ls::TypeBuilder<SoundLevelsPanel>& b) {
    b.op("Louder", &SoundLevelsPanel::Louder);
    b.op("Quieter", &SoundLevelsPanel::Quieter);
}

// From 35, one step up gives (3 + 1) * 10 = 40; down rounds up first, (44 / 10 - 1) * 10 = 30.
int SoundLevelsPanel::stepped(int level, int by) {
    // Whole steps, so a level edited by hand to 35 comes back onto the buttons' grid.
    const int steps = by / kStep;
    if (steps > 0) return (level / kStep + steps) * kStep;
    if (steps < 0) return ((level + kStep - 1) / kStep + steps) * kStep;
    return level;
}

// The nearest menu window above this node decides; without one the panel counts as hidden.
bool SoundLevelsPanel::panelShown() const {
    for (const ls::Node* n = node()->parent(); n; n = n->parent())
        if (const auto* menu = n->get<UIMenuWindow>()) return menu->openSetting() && n->activeInHierarchy();
    return false;
}

bool SoundLevelsPanel::Choose(int by) {
    if (!panelShown()) return false;
    // The remainder of a negative number is negative in C++, so 3 is added: from 0 by -1, -1
    // becomes 2.
    chosen_ = ((chosen_ + by) % 3 + 3) % 3;
    marked_ = true;
    show();
    return true;
}

void SoundLevelsPanel::step(int row, int by) {
    auto* audio = service<ls::AudioSystem>();
    if (!audio || !isRow(row)) return;
    ls::SoundLevels levels = audio->levels();
    int& level = levelOf(levels, row);
    level = stepped(level, by);
    audio->setLevels(levels);
    show();
}

void SoundLevelsPanel::show() {
    auto* audio = service<ls::AudioSystem>();
    if (!audio) return;
    // The mark shows once the keyboard has chosen, and goes with the panel.
    const bool mark = marked_ && panelShown();
    // Forgetting the choice here makes a reopened panel start unmarked on the master row.
    if (!mark) {
        marked_ = false;
        chosen_ = Master;
    }
    ls::SoundLevels levels = audio->levels();
    for (int row = Master; row <= Effects; ++row) {
        ls::Node* node = rows_[row].find(*this->node(), kRowNames[row]);
        if (!node) continue;
        if (ls::Node* chosen = marks_[row].find(*node, "ImgChosen"))
            chosen->setActive(mark && row == chosen_);
        const int level = levelOf(levels, row);
        // The bar and text are rewritten only on a change; shown_ starts at -1, so a level of 0 is
        // still drawn the first time.
        if (level == shown_[row]) continue;
        shown_[row] = level;
        if (ls::Node* fill = node->find("ImgBar/ImgFill"))
            if (auto* image = fill->get<ls::Image>())
                image->setFillAmount(static_cast<float>(level) / ls::SoundLevels::kMost);
        if (ls::Node* value = node->find("TxtValue"))
            if (auto* text = value->get<ls::Text>()) text->setText(std::to_string(level) + "%");
    }
}

int SoundLevelsPanel::shownLevel(int row) const { return isRow(row) ? shown_[row] : -1; }

}  // namespace game
