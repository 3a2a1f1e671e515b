#pragma once

#include <cstdint>

namespace ls {

// How the simulated user treats a full-screen advertisement when nobody is at the screen.
enum class AdUserPolicy {
    Watch,   // watches to the end, then closes it
    Skip,    // closes it as early as the close button allows
    Random,  // watches with the configured probability, otherwise skips
};

// Threaded: a worker thread runs the network's timers in real time, like a real SDK.
// Manual: nothing happens until `advance`, which tests and the headless program drive.
enum class AdClock { Threaded, Manual };

struct SimulatedAdConfig {
    double loadDelaySeconds = 2.0;
    // Chance that a load fills; an unfilled load fails and the ad stays not ready until loaded again.
    double fillProbability = 1.0;
    // How long a full-screen advertisement counts down.
    double showSeconds = 5.0;
    AdUserPolicy headlessUser = AdUserPolicy::Watch;
    double watchProbability = 0.7;
    // Seed of the network's own random numbers (fill and the random user), apart from the game's.
    uint64_t seed = 1;
    // Whether the policy above closes advertisements. A window turns it off: the player presses
    // the close button.
    bool simulatedUser = true;
};

}  // namespace ls
