#pragma once

#include "platform/core/Core.h"

namespace game {

// Escape on the desktop, and a controller's east button: the way back out of whatever the player
// sees, the way its own close or back button goes.
// - A window open over the others (the topmost of the modal stack) closes as its close button
//   closes it; the settlement, which has none, takes its claim once the claim shows.
// - During a run (the kick made, the flight, the penalty) the game pauses: there is nothing to
//   go back to mid-flight, and a player reaching for Escape wants the game to stop.
// - The store and the luck draw go back to the menu through their back buttons, once: a second
//   press while the screen is on its way out does nothing.
// - On the menu the settings panel closes if it is open; otherwise the game asks whether to quit.
class BackKey {
public:
    enum class Step { Nothing, ClosedWindow, Pause, LeftScreen, ClosedSettings, AskedToQuit };

    // A screen takes this long to close after its back button (its closing animation).
    static constexpr double kLeavingSeconds = 1.0;

    // Goes one step back in the host's scene; a Pause is the caller's to carry out.
    Step press(ls::Host& host);

private:
    // The screen last sent back to the menu, and the game time until which it is on its way out.
    ls::Ref<ls::Node> leaving_;
    double leavingUntil_ = 0;
};

}  // namespace game
