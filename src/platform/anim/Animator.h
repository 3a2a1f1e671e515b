#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ls {

class Scene;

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
// A clip: "name", "tracks", and optionally "length" (seconds; default: its last key), "loop"
// (true: repeat) or "wrap" ("once", "loop", "pingpong"), and "hold" (true: a clip played once
// keeps its last pose instead of returning to the default clip).
// A track: "path" below the animator's node ("" is the node itself), "property" and "keys", a
// list of [time, value] pairs in increasing time, interpolated linearly. Properties:
//   "localPosition", "localEulerAngles", "localScale"  value [x, y, z], or one axis of them
//                                                      with ".x", ".y", ".z" and a number;
//   "active"                                           true/false (or 1/0), stepped;
//   "color" of the node's MeshRenderer                 [r, g, b] or [r, g, b, a], or one
//                                                      channel with ".r", ".g", ".b", ".a".
// Angles are interpolated as numbers and the rotation is built from them, so a sweep from -40
// to 40 passes through 0. Components a clip does not animate keep the node's current values.
// A trigger with no entry in "triggers" starts the clip of the same name, if there is one;
// otherwise it does nothing.
//
// Disabling freezes the pose; enabling again restarts the default clip from its start. The
// clip data is checked when the animator wakes; a fault is an AssetError naming the node.
// Clips advance in game time.
//
// The clips are built once and shared: a copy (every tile, bird and tree made from a template)
// uses the clip set of the animator it was copied from, and the clips' data with it. Code that
// edits the fields calls rebuild(). The nodes a track names are found by path again only after the scene's
// tree has changed, and angles a track leaves alone are kept as written while nothing else turns the node.
class Animator : public Behaviour<Animator> {
public:
    static constexpr const char* kTypeName = "Animator";

    Animator() = default;
    Animator(const Animator& other);
    // What the copy constructor makes of the source; the targets' storage stays.
    bool recycleFrom(const Component& source) override;

    nlohmann::json triggers = nlohmann::json::object();
    std::string defaultClip;
    float speed = 1.0f;

    // The "clips" field: kept once for a template and all its copies.
    const nlohmann::json& clips() const;

    void reflect(FieldVisitor& f) override;
    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;

    // Starts the clip the trigger names. Ignored while the animator is disabled or its node is
    // inactive: enabling it restarts the default clip anyway.
    void setTrigger(const std::string& name);
    // Starts a clip by name from its beginning (ignored like a trigger while disabled); false
    // when there is none of that name.
    bool play(const std::string& clip);
    // Name of the clip playing now ("" when none).
    const std::string& currentClip() const;
    // Seconds of game time (times speed) since the current clip started.
    float clipTime() const { return clipTime_; }
    // Reads `clips`, `triggers` and `defaultClip` again after code changed them.
    void rebuild();

private:
    struct ClipSet;
    // What one binding of the current clip acts on, and the angles it last wrote there. The
    // transform a binding computes every frame is owed to its node (see OwedPose) and worked out
    // when something reads or writes the node: birds' wings flap for whoever draws them.
    struct Target final : OwedPose {
        Node* node = nullptr;
        Quat written{0, 0, 0, 0};
        Vec3 euler{0.0f};
        bool wroteEuler = false;
        // Builds the rotations of the angles it writes, keeping the turns of the angles that
        // stay.
        EulerRotation rotation;
        // The pose owed: binding `binding` of clip `clip`, `clipTime` after the clip started.
        Animator* owner = nullptr;
        int clip = -1;
        size_t binding = 0;
        float clipTime = 0;

        void settlePose(Node&) override;
    };

    std::shared_ptr<const ClipSet> makeClipSet() const;
    // Gives a copy its own clips' data, taken from the set it was shared through.
    void unshareFields();
    // The set of this animator's fields, built on first use; null when they are faulty (the
    // animator then reports the fault when it wakes).
    const std::shared_ptr<const ClipSet>& sharedClipSet() const;
    void build();
    void startClip(int index);
    // Writes the pose of the clip at `time` at once.
    void evaluate(int index, float time);
    // The same pose, its transforms owed to their nodes instead.
    void owe(int index, float clipTime);
    void write(int clip, size_t binding, Target& target, float time);
    // Writes every pose still owed, before the targets or the clips they name change.
    void settleOwed();
    void settleOwed(Target& target);
    // The node binding `b` of the current clip acts on, found again after the tree changed.
    Target& target(int clip, size_t b);
    bool targetsCurrent(int clip) const;
    void findTargets(int clip);

    mutable std::shared_ptr<const ClipSet> clipSet_;
    nlohmann::json clips_ = nlohmann::json::array();
    // This copy's clips are the data its clip set was built from, not held in clips_.
    bool fieldsShared_ = false;
    int current_ = -1;
    float clipTime_ = 0;
    std::vector<Target> targets_;
    int targetsClip_ = -1;
    const Scene* targetsScene_ = nullptr;
    uint64_t targetsStamp_ = 0;
};

}  // namespace ls
