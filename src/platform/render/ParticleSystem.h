#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace ls {

// Particles thrown from a sphere around the node. A cycle lasts `duration` seconds: at its start
// `burstCount` particles leave at once, during it `emissionRate` per second; a looping system
// starts the next cycle, the others stop emitting. Each particle flies outwards at
// `startSpeed`, falls with `gravityModifier` times the world's gravity, and fades from the start
// to the end size and colour over `startLifetime` seconds. Particles live in world space.
//
// The renderer draws each particle as a picture facing the camera: `texture` (a resource path;
// empty: a soft round spot) tinted by the particle's colour, blended over the world or, with
// `additive`, added to it (for what glows: fire, sparks). `stretch` draws a particle longer
// along its flight the faster it goes (sparks, drops); `spin` turns each one at up to that many
// degrees a second, either way (confetti, feathers). With `altColor`'s alpha above 0, every
// particle starts at its own mix of `startColor` and `altColor`, and shifts towards
// `endColor` as `startColor` would.
//
// The system advances by itself every frame, in game time, or in real time when
// `useUnscaledTime`. When it has stopped and its last particle has died, `stopAction` says what
// becomes of its node: "None", "Destroy" or "Disable"; that is how one-shot effects end.
//
// In a scene nothing draws (HostConfig::drawn) the particles are only counted: each is born, ages
// and dies as it would, but nothing says where it is, and the jitter stream is never drawn from.
class ParticleSystem : public Behaviour<ParticleSystem> {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    static constexpr bool kCopiedByFields = true;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        // In [0, 1), the same for the particle's whole life: its own tint, turn and spin.
        float variant = 0;
    };

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float endSize = 1.0f;
    Vec4 startColor{1, 1, 1, 1};
    Vec4 endColor{1, 1, 1, 1};
    float emissionRate = 10.0f;
    int burstCount = 0;
    float gravityModifier = 0.0f;
    float shapeRadius = 1.0f;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    std::string stopAction = "None";
    std::string texture;
    bool additive = false;
    float stretch = 0.0f;
    float spin = 0.0f;
    Vec4 altColor{0, 0, 0, 0};

    void reflect(FieldVisitor& f) override;
    void awake() override;
    void onEnable() override;
    void update() override;

    // Starts a cycle unless already playing; the burst leaves on the next advance, from wherever
    // the node is by then. A system that has finished starts over.
    void play(bool withChildren = true);
    // Stops emitting; the particles in flight live out their lives.
    void stop(bool withChildren = true);
    // Removes every particle in flight; emission goes on if playing.
    void clear(bool withChildren = true);
    // Advances by `dt` seconds at once. With `restart`, the system first starts over from an
    // empty cycle. A system advanced this way in this frame or the previous one skips its own
    // per-frame advance, so whoever drives it by hand sets its pace alone.
    void simulate(float dt, bool withChildren = true, bool restart = true);

    // From play() until it has stopped or finished and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Emitting or with particles in flight.
    bool isAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }
    // Seconds into the current cycle.
    float cycleTime() const { return cycleTime_; }
    float sizeOf(const Particle& p) const;
    Vec4 colorOf(const Particle& p) const;

private:
    enum class StopAction { None, Destroy, Disable };

    void advanceBy(float dt);
    // One step of the simulation; true when it ended with the node destroyed or disabled.
    bool step(float h);
    void emit(int count);
    Vec3 randomDirection();

    // Storage for maxParticles is reserved up front; particles that die are swapped out, so a
    // running system allocates nothing.
    std::vector<Particle> particles_;
    Random random_;
    // The jitter stream's seed, taken when the node wakes; the generator is seeded from it at the
    // first draw.
    uint64_t seed_ = 0;
    bool seedPending_ = false;
    StopAction action_ = StopAction::None;
    float cycleTime_ = 0;
    float emissionDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDue_ = false;
    // Set by play(): the stop action runs once the system next comes to rest.
    bool stopActionArmed_ = false;
    int64_t lastManualFrame_ = -2;
    bool drawn_ = true;
    // Particles emitted so far: their variants are spread from it, leaving the jitter stream as
    // it was.
    uint32_t emitted_ = 0;
};

}  // namespace ls
