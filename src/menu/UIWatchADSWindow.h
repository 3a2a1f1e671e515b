#pragma once

#include "menu/RewardKinds.h"
#include "platform/core/Core.h"

namespace game {

// Offers something for a rewarded advertisement: offline earnings, a ball, or 1000 gold. For now
// it prepares and shows an offer and pays offline earnings when closed; the watch buttons and
// their rewards come with the advertising work.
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

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    // Pays a pending offline amount, then schedules the hide.
    void CloseWindow(float time);
    void CloseTheWindow();
};

}  // namespace game
