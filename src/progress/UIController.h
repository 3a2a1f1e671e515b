#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Core.h"

namespace ls {
class PreferencesStore;
}

namespace game {

class UIEvaluateWinodw;
class UIGameWindow;
class UIGetRardWindow;
class UILevelUpWindow;
class UILuckDrawWindow;
class UIMenuWindow;
class UISettlementWindow;
class UIStoreWindow;
class UIWatchADSWindow;

// The progress controller of the main scene. It sits beside the nine windows under the UI root
// and owns the player's level, the run's experience and distance, the gold, the record, the bird
// count and the sound and vibration switches. Every assignment writes the saved key of the value
// and the labels that show it, at once: nothing is saved later or at shutdown.
//
// A new controller starts with every scene load, that is once per run. Its start-up restores the
// saved progress, prepares and opens the windows, and schedules the level-up and offline checks.
class UIController : public ls::Behaviour<UIController> {
public:
    static constexpr const char* kTypeName = "UIController";

    // The controller of the current scene, set at the start of its start-up. A Ref: once the
    // scene that owned it is gone it reads null until the next controller has started.
    static ls::Ref<UIController> instance;
    // The level seen by the previous level-up check of this process. Survives scene reloads, so
    // a level gained in a run is announced after the reload, and only then.
    static int lastLv;
    // Frame time gathered toward the next write of the time stamp; survives scene reloads.
    static float curTim;
    // Moves the time stamp on by `seconds` of play; a paused game counts as playing, so its
    // pause is never paid out as time away.
    void advanceTimeStamp(float seconds);

    static void describe(ls::TypeBuilder<UIController>& b);
    void start() override;
    void update() override;
    void onDestroy() override;

    // The level; its target is lv × 1000 ft of a single run.
    int lv() const { return lv_; }
    void setLv(int v);
    int maxExp() const { return maxExp_; }
    void setMaxExp(int v);
    // This run's experience and distance, in ft; both start at 0 with every scene load.
    float exp() const { return exp_; }
    void setExp(float v);
    float dirM() const { return dirM_; }
    void setDirM(float v);
    // Best single run, whole ft.
    int recordDir() const { return recordDir_; }
    void setRecordDir(int v);
    int gold() const { return gold_; }
    void setGold(int v);
    // Birds hit since the last spin paid with birds. A value above 3 is ignored entirely.
    int birdNum() const { return birdNum_; }
    void setBirdNum(int v);

    // Switches kept only in the store, inverted there so a fresh install has both on.
    bool canPlaySound() const;
    void setCanPlaySound(bool v);
    bool canShock() const;
    void setCanShock(bool v);

    // The last moment the main scene was seen running, as decimal seconds (see curTimeDate).
    std::string timeDate() const;
    void setTimeDate(const std::string& v);
    // Whole seconds from 1 May 2020 00:00:00 to now, both in the device's local time.
    int64_t curTimeDate() const;

    // The level-up check, one second after start-up.
    void LvUp();
    // The offline-earnings check, one second after start-up.
    void GetOffline();
    // One vibration, when the player allows it.
    void Shock();

    // The windows, found by node name beside the controller at every use.
    UIMenuWindow* uiMenuWindow() const;
    UIGameWindow* uiGameWindow() const;
    UILevelUpWindow* uiLevelUpWindow() const;
    UISettlementWindow* uiSettlementWindow() const;
    UIWatchADSWindow* uiWatchADSWindow() const;
    UIGetRardWindow* uiGetRardWindow() const;
    UIStoreWindow* uiStoreWindow() const;
    UILuckDrawWindow* uiLuckDrawWindow() const;
    UIEvaluateWinodw* uiEvaluateWinodw() const;

private:
    template <class W>
    W* window(const char* name, ls::NodeLookup& lookup) const;
    ls::PreferencesStore& prefs() const;
    static void showBirdRow(ls::Node* row, int count);
    std::string settingSprite(int index) const;

    int maxExp_ = 0;
    int recordDir_ = 0;
    int lv_ = 0;
    float dirM_ = 0;
    float exp_ = 0;
    int gold_ = 0;
    int birdNum_ = 0;
    // One for each window, in the order of the accessors: the HUD and the windows ask for each
    // other at every frame.
    mutable ls::NodeLookup windowLookups_[9];
};

// "timeDate" as the signed 64-bit decimal it was written as; false for anything else (empty,
// signs other than a leading minus, spaces, out of range).
bool parseTimeDate(const std::string& text, int64_t& seconds);

}  // namespace game
