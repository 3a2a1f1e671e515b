#pragma once

#include "platform/core/Core.h"

namespace ls {
struct SoundLevels;
}

namespace game {

// The volume rows of the menu's settings panel, beside the sound switch: master, music and
// effects, each with a quieter and a louder button and a bar with its level. The levels belong to
// the audio service, which keeps them in the settings file; the rows show whatever it holds, so
// a change from the keyboard shows here too. The sound switch still silences everything, whatever
// the levels say.
//
// The keyboard steps the chosen row (the master volume until another is chosen); while the panel
// is shown, the chosen row is marked and the player may choose another.
//
// Rows are the children "Master", "Music" and "Effects", each with "ImgBar/ImgFill" (filled to
// the level), "TxtValue" (the level in percent) and "ImgChosen" (the keyboard's mark).
class SoundLevelsPanel : public ls::Behaviour<SoundLevelsPanel> {
public:
    static constexpr const char* kTypeName = "SoundLevelsPanel";
    // One press moves a level by this many percent.
    static constexpr int kStep = 10;
    enum Row { Master = 0, Music = 1, Effects = 2 };

    static void describe(ls::TypeBuilder<SoundLevelsPanel>& b);
    void start() override { show(); }
    void update() override { show(); }

    // The buttons' actions; the argument is the row.
    void Louder(int row) { step(row, kStep); }
    void Quieter(int row) { step(row, -kStep); }

    // The level a row shows now, in percent; -1 for a row that is not there.
    int shownLevel(int row) const;

    // The keyboard's side: the row its steps go to, and choosing another (by rows down the
    // panel, wrapping round). Choosing marks the row and works only while the panel is shown;
    // with the panel away the keys step the master volume.
    int chosen() const { return panelShown() ? chosen_ : Master; }
    bool Choose(int by);
    void StepChosen(int by) { step(chosen(), by * kStep); }
    // Dropped out of the settings panel's mask, and the menu on screen.
    bool panelShown() const;

    // One step from `level` by `by` (a multiple of kStep), landing on the steps' grid.
    static int stepped(int level, int by);

private:
    void step(int row, int by);
    void show();

    int shown_[3] = {-1, -1, -1};
    int chosen_ = Master;
    bool marked_ = false;
    // Each row and its mark, looked up at every frame.
    ls::NodeLookup rows_[3], marks_[3];
};

// The level of a row in `levels` (master, music, effects), for reading and changing.
int& levelOf(ls::SoundLevels& levels, int row);

}  // namespace game
