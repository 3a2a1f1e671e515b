#pragma once

#include "platform/core/Core.h"

namespace game {

// A burst where the foot meets the ball: when the ball leaves the foot, its node moves to the
// ball and plays its particle system once. Every kick gets it, not only a Superb one.
class KickBurst : public ls::Behaviour<KickBurst> {
public:
    static constexpr const char* kTypeName = "KickBurst";

    void update() override;

private:
    bool done_ = false;
};

// Puts out the flame of a Superb kick once the ball has come to rest: its particle system stops
// emitting and the last flames die out.
class FireOut : public ls::Behaviour<FireOut> {
public:
    static constexpr const char* kTypeName = "FireOut";

    // The ball counts as resting below this speed (world units per second).
    float restSpeed = 1.0f;

    void reflect(ls::FieldVisitor& f) override { f("restSpeed", restSpeed); }
    void update() override;
};

}  // namespace game
