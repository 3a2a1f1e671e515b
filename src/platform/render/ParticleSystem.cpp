#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Host.h"
#include "platform/core/Node.h"

namespace ls {

namespace {

constexpr float kGravity = 9.81f;
// A long advance (a real-time effect's first frame covers the whole time since start-up) is cut
// into steps no longer than this, so particles born during it spread out and die on time.
constexpr float kMaxStep = 1.0f / 30.0f;
constexpr int kMaxStepsPerAdvance = 600;

// Visits the particle systems on the active nodes below `n`, not on `n` itself, without
// building a list: this runs every frame.
template <class F>
void forEachChildSystem(const Node& n, F&& f) {
    for (const auto& child : n.children()) {
        if (!child->activeSelf()) continue;
        for (const auto& c : child->components())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
        forEachChildSystem(*child, f);
    }
}

uint64_t fnv1a(const std::string& s, uint64_t h) {
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

void ParticleSystem::reflect(FieldVisitor& f) {
    f("duration", duration);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("endSize", endSize);
    f("startColor", startColor);
    f("endColor", endColor);
    f("emissionRate", emissionRate);
    f("burstCount", burstCount);
    f("gravityModifier", gravityModifier);
    f("shapeRadius", shapeRadius);
    f("maxParticles", maxParticles);
    f("useUnscaledTime", useUnscaledTime);
    f("stopAction", stopAction);
    f("texture", texture);
    f("additive", additive);
    f("stretch", stretch);
    f("spin", spin);
    f("altColor", altColor);
}

void ParticleSystem::awake() {
    // Every tile wakes a few of these: the path is built once, and the message only on a fault.
    const std::string path = node()->path();
    auto require = [&](bool ok, const std::string& fault) {
        if (!ok) throw AssetError("node '" + path + "' ParticleSystem: " + fault);
    };
    if (stopAction == "None")
        action_ = StopAction::None;
    else if (stopAction == "Destroy")
        action_ = StopAction::Destroy;
    else if (stopAction == "Disable")
        action_ = StopAction::Disable;
    else
        require(false, "stopAction must be \"None\", \"Destroy\" or \"Disable\", got \"" + stopAction + "\"");
    require(std::isfinite(duration) && duration > 0, "duration must be more than 0 seconds");
    require(std::isfinite(startLifetime) && startLifetime >= 0, "startLifetime must be at least 0");
    require(std::isfinite(emissionRate) && emissionRate >= 0, "emissionRate must be at least 0");
    require(burstCount >= 0, "burstCount must be at least 0");
    require(maxParticles >= 0, "maxParticles must be at least 0");
    require(std::isfinite(shapeRadius) && shapeRadius >= 0, "shapeRadius must be at least 0");

    // Jitter has a stream of its own, derived from the host's seed: a run is still the same for
    // the same seed, and effects never shift the draws of the game's own random source.
    uint64_t seed = fnv1a(path, 1469598103934665603ull) ^ host().config().seed;
    seed ^= host().time().frameCount() * 0x9E3779B97F4A7C15ull;
    const Vec3 p = node()->position();
    uint32_t bits[3];
    std::memcpy(bits, &p.x, sizeof bits);
    seed ^= (uint64_t{bits[0]} << 32 | bits[1]) * 31 + bits[2];
    // Seeding the generator costs more than most systems ever draw: it happens at the first draw,
    // from this same seed, so the stream is the one it always was.
    seed_ = seed;
    seedPending_ = true;
    drawn_ = host().config().drawn;
}

void ParticleSystem::onEnable() {
    if (!playOnAwake) return;
    particles_.clear();
    playing_ = false;
    play(false);
}

void ParticleSystem::update() {
    if (!emitting_ && !burstDue_ && !stopActionArmed_ && particles_.empty()) {
        // Nothing to move, emit or finish until play() starts a cycle again.
        setUpdating(false);
        return;
    }
    const Time& t = Component::time();
    if (static_cast<int64_t>(t.frameCount()) - lastManualFrame_ <= 1) return;
    advanceBy(useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

void ParticleSystem::play(bool withChildren) {
    if (withChildren && node()) forEachChildSystem(*node(), [](ParticleSystem& c) { c.play(false); });
    if (playing_) return;
    // maxParticles may have been raised in code since the node woke.
    if (particles_.capacity() < static_cast<size_t>(std::max(maxParticles, 0)))
        particles_.reserve(static_cast<size_t>(maxParticles));
    playing_ = true;
    setUpdating(true);
    emitting_ = true;
    burstDue_ = true;
    stopActionArmed_ = true;
    cycleTime_ = 0;
    emissionDebt_ = 0;
}

void ParticleSystem::stop(bool withChildren) {
    if (withChildren && node()) forEachChildSystem(*node(), [](ParticleSystem& c) { c.stop(false); });
    playing_ = false;
    emitting_ = false;
    burstDue_ = false;
}

void ParticleSystem::clear(bool withChildren) {
    if (withChildren && node()) forEachChildSystem(*node(), [](ParticleSystem& c) { c.clear(false); });
    particles_.clear();
}

void ParticleSystem::simulate(float dt, bool withChildren, bool restart) {
    if (restart) {
        particles_.clear();
        playing_ = false;
        play(false);
    }
    if (node() && node()->scene()) lastManualFrame_ = static_cast<int64_t>(Component::time().frameCount());
    advanceBy(dt);
    if (withChildren && node())
        forEachChildSystem(*node(), [&](ParticleSystem& c) { c.simulate(dt, false, restart); });
}

bool ParticleSystem::isAlive(bool withChildren) const {
    if (emitting_ || burstDue_ || !particles_.empty()) return true;
    bool alive = false;
    if (withChildren && node())
        forEachChildSystem(*node(), [&](ParticleSystem& c) { alive = alive || c.isAlive(false); });
    return alive;
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float u = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return startSize + (endSize - startSize) * u;
}

Vec4 ParticleSystem::colorOf(const Particle& p) const {
    const float u = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    const Vec4 start = altColor.w > 0 ? startColor + (altColor - startColor) * p.variant : startColor;
    return start + (endColor - startColor) * u;
}

void ParticleSystem::advanceBy(float dt) {
    if (!(dt > 0) || !node() || !node()->scene()) return;
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxStep)), 1, kMaxStepsPerAdvance);
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i)
        if (step(h)) return;
}

bool ParticleSystem::step(float h) {
    const Vec3 fall(0, -kGravity * gravityModifier * h, 0);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += h;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (drawn_) {
            p.velocity += fall;
            p.position += p.velocity * h;
        }
        ++i;
    }

    if (emitting_) {
        if (burstDue_) {
            burstDue_ = false;
            emit(burstCount);
        }
        // Only the part of the step inside the cycle emits.
        const float within = std::min(h, duration - cycleTime_);
        emissionDebt_ += emissionRate * std::max(within, 0.0f);
        // The debt is a sum of float steps; a hair short of a whole particle counts as one.
        const float whole = std::floor(emissionDebt_ + 1e-4f);
        emissionDebt_ -= whole;
        emit(static_cast<int>(whole));
        cycleTime_ += h;
        if (cycleTime_ >= duration) {
            if (loop) {
                cycleTime_ = std::fmod(cycleTime_, duration);
                burstDue_ = true;
            } else {
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
    }

    if (!stopActionArmed_ || emitting_ || burstDue_ || !particles_.empty()) return false;
    stopActionArmed_ = false;
    playing_ = false;
    switch (action_) {
        case StopAction::None:
            return false;
        case StopAction::Destroy:
            node()->destroy();
            break;
        case StopAction::Disable:
            node()->setActive(false);
            break;
    }
    return true;
}

void ParticleSystem::emit(int count) {
    const size_t room = static_cast<size_t>(std::max(maxParticles, 0));
    if (drawn_ && count > 0 && particles_.size() < room && seedPending_) {
        random_.reseed(seed_);
        seedPending_ = false;
    }
    const Vec3 origin = drawn_ ? node()->position() : Vec3(0);
    for (int i = 0; i < count && particles_.size() < room; ++i) {
        Particle p;
        if (drawn_) {
            const Vec3 dir = randomDirection();
            p.position = origin + dir * (shapeRadius * std::cbrt(random_.unit()));
            p.velocity = dir * startSpeed;
        }
        p.lifetime = startLifetime;
        // Fibonacci hashing spreads consecutive particles evenly over [0, 1).
        p.variant = static_cast<float>((emitted_++ * 2654435769u) >> 8) / 16777216.0f;
        particles_.push_back(p);
    }
}

Vec3 ParticleSystem::randomDirection() {
    for (;;) {
        const Vec3 v(random_.unit() * 2 - 1, random_.unit() * 2 - 1, random_.unit() * 2 - 1);
        const float len2 = glm::dot(v, v);
        if (len2 > 1e-6f && len2 <= 1.0f) return v / std::sqrt(len2);
    }
}

}  // namespace ls
