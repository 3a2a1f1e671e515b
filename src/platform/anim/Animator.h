#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Component.h"

namespace ls {

// Plays keyframed clips on the transforms (and a few other properties) of its node and the
// nodes below it. Clips and the triggers that start them are data in the prefab files:
//
//   "clips": [{"name": "Sweep", "length": 2.0, "loop": true,
//              "tracks": [{"path": "", "property": "localEulerAngles.y",
//                          "keys": [[0, -40], [1, 40], [2, -40]]}]}],
//   "defaultClip": "Sweep",
//   "triggers": {"Kick": "Kick"}      // trigger name -> clip; a non-looping clip returns to
//                                     // the default clip when it ends
//
// Disabling freezes the pose; enabling again restarts the default clip from its start.
class Animator : public Behaviour<Animator> {
public:
    static constexpr const char* kTypeName = "Animator";

    nlohmann::json clips = nlohmann::json::array();
    nlohmann::json triggers = nlohmann::json::object();
    std::string defaultClip;
    float speed = 1.0f;

    void reflect(FieldVisitor& f) override;
    void onEnable() override;
    void update() override;

    void setTrigger(const std::string& name);
    // Name of the clip playing now ("" when none).
    const std::string& currentClip() const { return current_; }
    float clipTime() const { return clipTime_; }

private:
    std::string current_;
    float clipTime_ = 0;
};

}  // namespace ls
