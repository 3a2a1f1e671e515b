#pragma once

#include "platform/core/Core.h"
#include "platform/render/ParticleSystem.h"

namespace game {

// Drives the particle system of its node with real elapsed time, so an effect keeps its pace
// while the slow motion of a Superb kick lowers the time scale.
class ParticleRealtime : public ls::Behaviour<ParticleRealtime> {
public:
    static constexpr const char* kTypeName = "ParticleRealtime";

    ls::Ref<ls::ParticleSystem> _particle;
    float _deltaTime = 0;
    // Starts at 0, so the first update advances the effect by all the real time since start-up.
    float _timeAtLastFrame = 0;

    void start() override;
    void update() override;
};

}  // namespace game
