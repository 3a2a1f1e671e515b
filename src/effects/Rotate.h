#pragma once

#include "platform/core/Core.h"

namespace game {

// Spins its node about the world vertical at 100 degrees per second of game time, keeping the
// tilt it started with.
class Rotate : public ls::Behaviour<Rotate> {
public:
    static constexpr const char* kTypeName = "Rotate";

    ls::Vec3 angle{0};

    void start() override;
    void update() override;
};

}  // namespace game
