#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"

namespace game {

// What one autoplayed run came to.
struct RunResult {
    std::string rating;      // "Superb", "Perfect", "Impressive" or "none"
    float distanceFt = 0;    // the run's distance as the HUD counts it
    double gameSeconds = 0;  // game time from the kick to the end of the run
    bool finished = false;   // false when the run was cut off by the time limit
};

// Plays the shipped game without a player: kicks at a random moment of the arrow's sweep, taps
// now and then while the ball comes down, and waits for the run to end. It stands in for the
// menu's start button and for the touch surface of the play area.
class Autoplay {
public:
    // Game seconds after which a run that has not ended is given up.
    static constexpr double kRunLimit = 240.0;

    Autoplay(ls::Host& host, ls::ScriptedInput& input, uint64_t seed, double frameTime = 1.0 / 60.0);

    // Plays one run on the scene as it is loaded now.
    RunResult playRun();
    // Reloads the scene "0" for the next run and waits until it has started.
    void reload();

    static std::string format(int index, const RunResult& result);

private:
    void frame();
    void tap();

    ls::Host& host_;
    ls::ScriptedInput& input_;
    // The driver's own choices, kept apart from the game's random numbers.
    ls::Random random_;
    double frameTime_;
};

}  // namespace game
