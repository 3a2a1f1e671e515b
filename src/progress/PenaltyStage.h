#pragma once

#include <vector>

#include "platform/core/Core.h"

namespace game {

// What the HUD tells the player through a penalty kick, read from the run's own state every
// frame and changing none of it:
// - the set-up: a "PENALTY KICK!" ribbon, a ghost stroke that a hand traces from the ball up to
//   the goal, and a count of the seconds until drawing is allowed;
// - the drawing: "DRAW TO SHOOT!", the ghost put away while the finger draws its own line;
// - the outcome: a "GOAL!" banner (with the tripled gold) when the ball reaches the net, or
//   "SAVED!" when the keeper stops it, "MISSED!" otherwise, each with its sound.
// The distance at the top stays at the farthest the run has reached: the ball's jump back to the
// penalty spot lowers the run's figure, and the HUD should not look as if progress was lost.
// Parts, below its own node: "ImgTitle", "TxtHint", "TxtCount", "ImgGuide" (with "ImgHand"),
// "ImgGoal", "ImgSaved", "ImgMissed"; and "ImgUp/TxtKept" beside the window's distance.
class PenaltyStage : public ls::Behaviour<PenaltyStage> {
public:
    static constexpr const char* kTypeName = "PenaltyStage";

    enum class Phase { Off, SetUp, Draw, Shot, Over };

    void update() override;

    Phase phase() const { return phase_; }
    // The stroke the keys will draw for the aim chosen, in screen pixels: the ghost stroke and its
    // hand follow it from then on, so the player sees where the shot will go and how it bends.
    void showAim(std::vector<ls::Vec2> stroke);
    // The farthest distance of the run so far, in ft: what the HUD shows during the penalty.
    float keptFeet() const { return keptFeet_; }

private:
    void show(const char* path, bool on);
    void enter(Phase p);
    void traceGhost();
    // A point of the ghost stroke at `t` in [0, 1], in shares of the guide's rect.
    ls::Vec2 ghostAt(float t) const;
    void layGhost();

    Phase phase_ = Phase::Off;
    float keptFeet_ = 0;
    float elapsed_ = 0;    // game seconds in the phase
    int shownCount_ = -1;  // the count on screen
    bool flying_ = false;  // a shot's flight has begun
    float nearestKeeper_ = 1e9f;
    std::vector<ls::Vec2> aim_;  // the keys' stroke in shares of the guide's rect; empty: the authored bow
};

}  // namespace game
