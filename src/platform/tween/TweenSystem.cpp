#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
// tweeny's headers use the fixed-width integer types without including them.
#include <tweeny/tweeny.h>

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ls {

namespace {

// Frame times are sums of floats; a 0.2 s move must not miss its last frame by a rounding error.
constexpr double kTimeEpsilon = 1e-6;
// tweeny keeps durations in 16 bits and truncates progress to whole units. Milliseconds give the
// precision a frame needs; longer tweens lose precision rather than wrap.
constexpr long kMaxUnits = 65535;

tweeny::tween<float> makeCurve(float from, float to, float seconds, Ease ease) {
    const long units = std::clamp(std::lround(static_cast<double>(seconds) * 1000.0), 1L, kMaxUnits);
    auto curve = tweeny::from(from).to(to).during(static_cast<uint16_t>(units));
    switch (ease) {
        case Ease::Linear:
            curve.via(tweeny::easing::linear);
            break;
        case Ease::InQuad:
            curve.via(tweeny::easing::quadraticIn);
            break;
        case Ease::OutQuad:
            curve.via(tweeny::easing::quadraticOut);
            break;
        case Ease::InOutQuad:
            curve.via(tweeny::easing::quadraticInOut);
            break;
    }
    return curve;
}

}  // namespace

struct TweenSystem::Tween {
    TweenId id;
    Ref<Node> node;
    Property property;
    float from;
    float to;
    float seconds;
    tweeny::tween<float> curve;
    std::function<void()> onComplete;
    // The local x and y angles a turn keeps.
    float keepX = 0;
    float keepY = 0;
    // Game time at the start: a tween started anywhere in a frame ends in the same frame as a
    // delayed call of the same length started there.
    double startTime = 0;
    float current = 0;
    bool dead = false;
};

TweenSystem::TweenSystem(const Time& time) : time_(time) {}
TweenSystem::~TweenSystem() = default;

TweenId TweenSystem::moveLocalX(Node& node, float to, float seconds, TweenOptions options) {
    return start(node, Property::LocalX, node.localPosition().x, to, seconds, std::move(options));
}

TweenId TweenSystem::moveLocalY(Node& node, float to, float seconds, TweenOptions options) {
    return start(node, Property::LocalY, node.localPosition().y, to, seconds, std::move(options));
}

TweenId TweenSystem::rotateLocalZ(Node& node, float fromDegrees, float toDegrees, float seconds,
                                  TweenOptions options) {
    return start(node, Property::LocalRotationZ, fromDegrees, toDegrees, seconds, std::move(options));
}

TweenId TweenSystem::start(Node& node, Property property, float from, float to, float seconds,
                           TweenOptions options) {
    for (auto& t : tweens_)
        if (!t->dead && t->node.get() == &node && t->property == property) t->dead = true;
    auto t = std::make_unique<Tween>(Tween{nextId_++, Ref<Node>(&node), property, from, to, seconds,
                                           makeCurve(from, to, seconds, options.ease),
                                           std::move(options.onComplete)});
    t->current = from;
    t->startTime = time_.time();
    if (property == Property::LocalRotationZ) {
        const Vec3 e = node.localEulerAngles();
        t->keepX = e.x;
        t->keepY = e.y;
    }
    tweens_.push_back(std::move(t));
    return tweens_.back()->id;
}

void TweenSystem::apply(Tween& t, float value) {
    t.current = value;
    Node* node = t.node.get();
    switch (t.property) {
        case Property::LocalX: {
            Vec3 p = node->localPosition();
            p.x = value;
            node->setLocalPosition(p);
            break;
        }
        case Property::LocalY: {
            Vec3 p = node->localPosition();
            p.y = value;
            node->setLocalPosition(p);
            break;
        }
        case Property::LocalRotationZ:
            node->setLocalRotation(quatFromEuler(Vec3(t.keepX, t.keepY, value)));
            break;
    }
}

void TweenSystem::advance(const Time&) {
    const double now = time_.time();
    // Tweens started by a completion callback below begin next frame; indices stay valid because
    // finished tweens are only marked here and removed after the pass.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = *tweens_[i];
        if (t.dead) continue;
        if (!t.node) {
            t.dead = true;
            continue;
        }
        const double elapsed = now - t.startTime;
        if (t.seconds <= 0 || elapsed + kTimeEpsilon >= t.seconds) {
            // The end value is written as given, not as the curve rounds it.
            apply(t, t.to);
            t.dead = true;
            std::function<void()> done = std::move(t.onComplete);
            if (done) done();
        } else {
            apply(t, t.curve.seek(static_cast<float>(elapsed / t.seconds), true));
        }
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead; });
}

void TweenSystem::kill(const Node& node) {
    for (auto& t : tweens_)
        if (t->node.get() == &node) t->dead = true;
}

void TweenSystem::kill(TweenId id) {
    for (auto& t : tweens_)
        if (t->id == id) t->dead = true;
}

bool TweenSystem::isTweening(const Node& node) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&node](const std::unique_ptr<Tween>& t) {
        return !t->dead && t->node.get() == &node;
    });
}

bool TweenSystem::running(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [id](const std::unique_ptr<Tween>& t) { return !t->dead && t->node && t->id == id; });
}

size_t TweenSystem::count() const {
    return static_cast<size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) { return !t->dead && t->node; }));
}

float TweenSystem::value(TweenId id) const {
    for (auto& t : tweens_)
        if (t->id == id) return t->current;
    return 0;
}

}  // namespace ls
