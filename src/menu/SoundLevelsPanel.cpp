#include "menu/SoundLevelsPanel.h"

#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

constexpr const char* kRowNames[] = {"Master", "Music", "Effects"};

bool isRow(int row) { return row >= SoundLevelsPanel::Master && row <= SoundLevelsPanel::Effects; }

}  // namespace

int& levelOf(ls::SoundLevels& levels, int row) {
    if (row == SoundLevelsPanel::Music) return levels.music;
    if (row == SoundLevelsPanel::Effects) return levels.effects;
    return levels.master;
}

void SoundLevelsPanel::describe(ls::TypeBuilder<SoundLevelsPanel>& b) {
    b.op("Louder", &SoundLevelsPanel::Louder);
    b.op("Quieter", &SoundLevelsPanel::Quieter);
}

void SoundLevelsPanel::step(int row, int by) {
    auto* audio = service<ls::AudioSystem>();
    if (!audio || !isRow(row)) return;
    ls::SoundLevels levels = audio->levels();
    // Whole steps, so a level edited by hand to 35 comes back onto the buttons' grid.
    int& level = levelOf(levels, row);
    level = by > 0 ? (level / kStep + 1) * kStep : ((level + kStep - 1) / kStep - 1) * kStep;
    audio->setLevels(levels);
    show();
}

void SoundLevelsPanel::show() {
    auto* audio = service<ls::AudioSystem>();
    if (!audio) return;
    ls::SoundLevels levels = audio->levels();
    for (int row = Master; row <= Effects; ++row) {
        const int level = levelOf(levels, row);
        if (level == shown_[row]) continue;
        ls::Node* node = this->node()->find(kRowNames[row]);
        if (!node) continue;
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
