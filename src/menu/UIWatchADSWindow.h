#pragma once

#include "menu/RewardKinds.h"
#include "platform/core/Core.h"

namespace game {

// Offers something for a rewarded advertisement: offline earnings (paid single on closing,
// three times for the advertisement), a ball from the store's advertisement list, or 1000 gold.
// Exactly one of its three panels shows, the one of the offer made last.
class UIWatchADSWindow : public ls::Behaviour<UIWatchADSWindow> {
public:
    static constexpr const char* kTypeName = "UIWatchADSWindow";

    // Offline earnings waiting to be paid when the window closes; 0 for the other offers.
    int gold = 0;
    // Position in the store's list of advertisement balls of the ball a gift offer shows.
    int ball = 0;

    static void describe(ls::TypeBuilder<UIWatchADSWindow>& b);

    // Fills in the offer and opens the window. A new offer replaces the one before, unpaid.
    void GetADS(WatchADS ads, int amount);

    // The panels' watch buttons: 0 offline, 1 gift, 2 gold. The reward comes only if the
    // advertisement pays out; otherwise the offer stays open.
    void HitWatchADS(int ads);
    // The rewards, each closing the window at once.
    void GetX3();
    void GetWatchADS();
    void GetGold();

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    // Pays a pending offline amount, then schedules the hide.
    void CloseWindow(float time);
    void CloseTheWindow();
};

}  // namespace game
