#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Host.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace ls {

// The points are only ever drawn: with nothing to draw them, the trail has no work at all.
void TrailRenderer::awake() {
    drawn_ = host().config().drawn;
    if (!drawn_) setUpdating(false);
}

// A trail switched back on starts where its node is now: the ball's trail is switched off while
// the ball is carried to the penalty spot, and old points would draw a streak across the field.
void TrailRenderer::onEnable() { clear(); }

void TrailRenderer::update() {
    // `time` is the points' lifetime here; the clock is the component's.
    const float dt = Component::time().deltaTime();
    for (size_t i = first_; i < points_.size(); ++i) points_[i].age += dt;
    while (first_ < points_.size() && points_[first_].age >= time) ++first_;
    if (first_ == points_.size()) {
        points_.clear();
        first_ = 0;
    } else if (first_ > 64 && first_ * 2 > points_.size()) {
        points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }

    if (emitting) emitNow();
}

void TrailRenderer::emitNow() {
    if (!emitting || !drawn_) return;
    const Vec3 here = node()->position();
    // Measured from the last point added even if it has expired, so a trail at rest fades out
    // instead of keeping a point under its node.
    if (hasLastEmitted_) {
        const Vec3 d = here - lastEmitted_;
        if (glm::dot(d, d) < minVertexDistance * minVertexDistance) return;
    }
    points_.push_back({here, 0.0f});
    lastEmitted_ = here;
    hasLastEmitted_ = true;
}

void TrailRenderer::clear() {
    points_.clear();
    first_ = 0;
    hasLastEmitted_ = false;
}

float TrailRenderer::widthAt(float age) const {
    const float u = time > 0 ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
    return startWidth + (endWidth - startWidth) * u;
}

}  // namespace ls
