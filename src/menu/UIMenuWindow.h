#pragma once

#include "platform/core/Core.h"

namespace ls {
class PreferencesStore;
}

namespace game {

// The main menu window. So far it holds the three upgrade tracks (power, bounce, offline): their
// levels, saved under "PowerLv", "BounceLv" and "OfflineLv", the price of each track's next level
// and the effect of each level. The price labels and the menu's own window behaviour are added
// with the menu.
class UIMenuWindow : public ls::Behaviour<UIMenuWindow> {
public:
    static constexpr const char* kTypeName = "UIMenuWindow";

    bool _openSetting = false;
    int powerPrice = 0;
    int _powerLv = 0;
    int bouncePrice = 0;
    int _bounceLv = 0;
    int offlinePrice = 0;
    int _offlineLv = 0;

    int powerLv() const { return _powerLv; }
    void setPowerLv(int v);
    int bounceLv() const { return _bounceLv; }
    void setBounceLv(int v);
    int offlineLv() const { return _offlineLv; }
    void setOfflineLv(int v);

    // Gold price of the next level for a track at `level`. The sum leaves the 32-bit range at
    // level 1441; from there the price stays at the largest integer, which no balance reaches.
    static int GetPrice(int level);

    // Effects of a level, in the single-precision steps the design fixes.
    static int PowerValueOf(int level);
    static float BounceValueOf(int level);
    static int OfflineValueOf(int level);

    int powerValue() const { return PowerValueOf(_powerLv); }
    float bounceValue() const { return BounceValueOf(_bounceLv); }
    int offlineValue() const { return OfflineValueOf(_offlineLv); }

    // The menu's start-up; so far only the loading of the tracks from the saved levels.
    void WindowStart();

private:
    ls::PreferencesStore* store() const;
};

}  // namespace game
