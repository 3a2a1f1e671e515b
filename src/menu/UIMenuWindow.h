#pragma once

#include "platform/core/Core.h"

namespace ls {
class Animator;
}

namespace game {

// The main menu between runs: the three upgrade tracks (power, bounce, offline) with their
// prices, levels and free offers, the settings panel with the sound and vibration switches, and
// the buttons that start a run, open the store and open the luck draw.
//
// The tracks' levels live here and in the store keys "PowerLv", "BounceLv" and "OfflineLv"; the
// kick, the bounce boost and the offline earnings read their effects from here.
class UIMenuWindow : public ls::Behaviour<UIMenuWindow> {
public:
    static constexpr const char* kTypeName = "UIMenuWindow";

    // Fields in the order the design lists them. The settings panel state may be set in the
    // scene; prices always follow their level through the level setters.
    bool _openSetting = false;
    int powerPrice = 0;
    int _powerLv = 0;
    int bouncePrice = 0;
    int _bounceLv = 0;
    int offlinePrice = 0;
    int _offlineLv = 0;

    static void describe(ls::TypeBuilder<UIMenuWindow>& b);
    void reflect(ls::FieldVisitor& f) override { f("_openSetting", _openSetting); }

    // ---- Upgrade tracks ----

    // Each setter recomputes the next level's price, saves the level and shows the price.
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

    // Free-offer pacing, one triple per track, kept only in the store: gold purchases since the
    // last offer, offers granted so far, and the menu starts the open offer still survives.
    int powerADSTime() const;
    void setPowerADSTime(int v);
    int powerADSNum() const;
    void setPowerADSNum(int v);
    int powerADSCD() const;
    void setPowerADSCD(int v);
    int bounceADSTime() const;
    void setBounceADSTime(int v);
    int bounceADSNum() const;
    void setBounceADSNum(int v);
    int bounceADSCD() const;
    void setBounceADSCD(int v);
    int offlineADSTime() const;
    void setOfflineADSTime(int v);
    int offlineADSNum() const;
    void setOfflineADSNum(int v);
    int offlineADSCD() const;
    void setOfflineADSCD(int v);

    // The upgrade buttons' action (0 power, 1 bounce, 2 offline). With a free offer up it asks for
    // a rewarded advertisement; otherwise it buys the next level with gold, and every few
    // purchases open a free offer on the track. Too little gold now and then offers 1000 gold
    // for an advertisement instead.
    void LevelUp(int index);
    // The free levels, run when the advertisement of an offer pays out: no gold, no sound, and
    // the purchase count stays where it was.
    void GetAdsPower();
    void GetAdsBounce();
    void GetAdsOffline();

    // ---- Window ----

    // Looked up below the window's node at every use.
    ls::Node* imgUp() const { return node()->find("ImgUp"); }
    ls::Node* imgDown() const { return node()->find("ImgDown"); }
    ls::Node* setting() const { return node()->find("ImgUp/Mask/Setting"); }
    ls::Node* imgSound() const { return node()->find("ImgUp/Mask/Setting/BtnMute"); }
    ls::Node* imgShock() const { return node()->find("ImgUp/Mask/Setting/BtnShock"); }
    ls::Animator* animator() const;

    // Once per scene load, by the progress controller: adapt, load the tracks, count down the
    // free offers, refresh the buttons.
    void WindowStart();
    void Adaptation();
    // Brings every button state up to date with the gold, the levels, the offers and the birds.
    void Refresh();

    // The settings panel slides in (true) or out behind its mask (false) over 0.2 s.
    bool openSetting() const { return _openSetting; }
    void setOpenSetting(bool v);
    void SetSetting();
    void SetSound();
    void SetShock();

    // The start, store and luck-draw buttons: the menu plays its closing animation and hides a
    // second later, when the next window opens.
    void StartGame();
    void Shopping();
    void LuckDraw();
    void OpenGameWindow();
    void OpenStoreWindow();
    void OpenLuckDrawWindow();

    // Opening the menu opens the HUD with it.
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();

private:
    struct Track;
    static const Track& track(int index);
    void grantFreeLevel(const Track& t);
    int counter(const char* key) const;
    void setCounter(const char* key, int v);
    void setTrack(int& level, int& price, const char* key, const char* button, int v);
};

}  // namespace game
