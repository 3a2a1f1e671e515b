#pragma once

#include "platform/core/Core.h"

namespace game {

// The goalkeeper of the penalty kick: made from the resource template "Obstacle" in front of the
// goal, facing the ball, and diving once the shot is taken.
class Obstacle : public ls::Behaviour<Obstacle> {
public:
    static constexpr const char* kTypeName = "Obstacle";

    // Creates the keeper 2 units in front of the goal marker `tf`, standing at height 0.25 and
    // facing the ball. Null when the template is missing.
    static Obstacle* CreateObstacle(ls::Host& host, const ls::Node& tf);

    // Plays the dive chosen from the curl `lr` (the shot passes the stroke's curl negated) and
    // the target height `hight`.
    void Swoop(float lr, float hight);

    // The dive trigger for a curl and a target height.
    static const char* DiveFor(float lr, float hight);
};

}  // namespace game
