#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/OperationBinding.h"

namespace ls {

class Node;

// An area that takes the pointer's gestures: the play area, a paged grid. Each event calls an
// operation by name, bound in the scene file:
//
//   {"type": "TouchSurface", "fields": {
//       "onRelease": {"target": "Ball", "component": "Player", "operation": "TouchUp"},
//       "onDrag":    {"target": "Ball", "component": "Player", "operation": "DrawBall"},
//       "onPress":   {"target": "...", "operation": "...", "argument": 1}}}
//
// Every binding is optional. Its "target" is a scene path whose first part names a root node,
// looked up at every event like the game's other paths; "component" and "argument" may be left
// out. A gesture that starts on the surface belongs to it until the finger lifts: onPress once,
// onDrag in every frame the held pointer moves, onRelease once wherever the finger comes up.
// A binding that cannot be called (malformed, or naming a node, component or operation that the
// scene lacks) is reported when the surface starts.
class TouchSurface : public Behaviour<TouchSurface> {
public:
    static constexpr const char* kTypeName = "TouchSurface";
    static constexpr bool kCopiedByFields = true;

    struct Binding {
        std::string target;
        OperationBinding call;
    };

    void reflect(FieldVisitor& f) override;
    void start() override;

    const Binding& onPress() const { return onPress_; }
    const Binding& onDrag() const { return onDrag_; }
    const Binding& onRelease() const { return onRelease_; }
    void setOnPress(Binding b) { onPress_ = std::move(b); }
    void setOnDrag(Binding b) { onDrag_ = std::move(b); }
    void setOnRelease(Binding b) { onRelease_ = std::move(b); }

    // The gesture's events, delivered by the Canvas's pointer routing.
    void press();
    void drag();
    void release();
    bool held() const { return held_; }

private:
    void fire(const Binding& b);
    Binding parse(const char* name, const nlohmann::json& j) const;

    nlohmann::json pressJson_;
    nlohmann::json dragJson_;
    nlohmann::json releaseJson_;
    Binding onPress_;
    Binding onDrag_;
    Binding onRelease_;
    bool held_ = false;
};

}  // namespace ls
