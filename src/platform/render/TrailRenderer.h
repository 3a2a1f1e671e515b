#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// A ribbon left behind by its node: every frame the node's world position is added as a point
// once it has moved `minVertexDistance` from the last one, and points older than `time` seconds
// of game time fall off the tail. The renderer draws the points, newest at `startWidth`, oldest
// at `endWidth`, from the last point on to the node's current position. The ribbon shows
// `texture` (a resource path; empty: plain) across its width and along its whole length, head
// to tail, tinted by `color`; with `additive` it is added to what lies behind (a glowing trail).
// In a scene nothing draws (HostConfig::drawn) a trail keeps no points.
class TrailRenderer : public Behaviour<TrailRenderer> {
public:
    static constexpr const char* kTypeName = "TrailRenderer";
    static constexpr bool kCopiedByFields = true;

    struct Point {
        Vec3 position;
        float age = 0;  // game seconds since the point was added
    };

    float time = 1.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Vec4 color{1, 1, 1, 1};
    bool emitting = true;
    float minVertexDistance = 0.1f;
    std::string texture;
    bool additive = false;

    void reflect(FieldVisitor& f) override {
        f("time", time);
        f("startWidth", startWidth);
        f("endWidth", endWidth);
        f("color", color);
        f("emitting", emitting);
        f("minVertexDistance", minVertexDistance);
        f("texture", texture);
        f("additive", additive);
    }
    void awake() override;
    void onEnable() override;
    void update() override;

    // Oldest first.
    std::span<const Point> points() const { return {points_.data() + first_, points_.size() - first_}; }
    size_t pointCount() const { return points_.size() - first_; }
    void clear();
    // Adds the node's current position as a point at once, as this frame's update would. A trail
    // that starts under a finger and is moved again before its first update keeps its start so.
    void emitNow();
    // Width of the ribbon at a point of that age.
    float widthAt(float age) const;

private:
    // Points live in [first_, end): the tail is dropped by moving first_, and the storage is
    // compacted only now and then, so a trail of steady length allocates nothing per frame.
    std::vector<Point> points_;
    size_t first_ = 0;
    Vec3 lastEmitted_{0, 0, 0};
    bool hasLastEmitted_ = false;
    bool drawn_ = true;
};

}  // namespace ls
