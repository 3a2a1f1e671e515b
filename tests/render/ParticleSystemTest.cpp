/*
 * Checks particle effects by running whole host frames and reading back counts, ages, velocities,
 * colours and cycle times. Most tests describe an effect in JSON, have it built through the
 * component registry and adopted into a scene, then step time in fixed frames before looking. Time
 * scale, seeds and undrawn hosts are varied to show which clock and which random stream an effect
 * follows. Tests that loop over cases share one host, so each case clears away its node before the
 * next begins.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/PlatformComponents.h"
#include "platform/assets/Assets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/render/ParticleSystem.h"

namespace {

using ls::Node;
using ls::ParticleSystem;
using nlohmann::json;

// Advances its node's particle system by hand with the real frame time, the way an effect is
// kept running at full pace through the slow motion.
class HandDriver : public ls::Behaviour<HandDriver> {
public:
    static constexpr const char* kTypeName = "HandDriver";
    void update() override {
        // A node without a particle system is passed over. The two false arguments leave child
        // systems alone and carry on the current cycle rather than restart it.
        if (auto* ps = node()->get<ParticleSystem>()) {
            ps->simulate(time().unscaledDeltaTime(), false, false);
            ps->play();
        }
    }
};

class ParticleSystemTest : public ::testing::Test {
protected:
    // The JSON in these tests names components by type, so the render types must be in the
    // registry before the first prefab is built. HandDriver is not among them: a test that names
    // it in JSON adds it itself.
    ParticleSystemTest() { ls::registerRenderComponents(registry); }

    // An effect node built from prefab JSON, as content authors write it.
    Node* spawn(const json& fields, const std::string& name = "Effect") {
        // The extra pair of braces matters: a list of key and value pairs becomes a JSON object,
        // and the level around it makes components an array holding that one object.
        const json prefab = {{"name", name},
                             {"components", {{{"type", "ParticleSystem"}, {"fields", fields}}}}};
        return host.scene().adopt(ls::buildPrefab(prefab, "test prefab", registry, resources));
    }
    // Dereferences without a check, so the node must still exist and carry a ParticleSystem. After
    // a stop action that may destroy the node, test the Ref first.
    static ParticleSystem& systemOf(Node* n) { return *n->get<ParticleSystem>(); }

    // Runs whole frames, not an exact span: advance(0.4) is 8 frames of 0.05 s. Rounding is needed
    // because dividing decimals can land just under a whole number, which a plain cast would cut
    // to one frame fewer. A span under half a frame runs nothing.
    void advance(double seconds, double frame = 0.05) {
        const int n = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < n; ++i) host.frame(frame);
    }

    // Declaration order counts here: members are built from top to bottom, and resources is
    // initialised from host, so host must stay above it.
    ls::Host host;
    ls::Resources& resources = ls::Assets::install(host).resources();
    ls::ComponentRegistry registry;
};

// A one-shot effect: a burst, no continuous emission.
json oneShot(int burst, float lifetime, const char* stopAction = "None") {
    // The cycle lasts 0.1 s, two frames at the default step, so with any longer lifetime the
    // particles outlive the cycle and it is their death that ends the effect.
    return {{"duration", 0.1},           {"loop", false},
            {"burstCount", burst},       {"emissionRate", 0},
            {"startLifetime", lifetime}, {"stopAction", stopAction}};
}

TEST_F(ParticleSystemTest, BurstLeavesOnTheFirstAdvanceUpToMaxParticles) {
    struct Case {
        int burst;
        int maxParticles;
        int expected;
    };
    // The middle case asks for 12 with room for 5 and gets 5; the last shows that a burst of zero
    // emits nothing.
    const Case cases[] = {{12, 100, 12}, {12, 5, 5}, {0, 100, 0}};
    for (const Case& c : cases) {
        json fields = oneShot(c.burst, 2.0f);
        fields["maxParticles"] = c.maxParticles;
        Node* n = spawn(fields);
        EXPECT_EQ(systemOf(n).particleCount(), 0) << "the burst waits for the first advance";
        // The fields leave out playOnAwake, so this also pins its default: the system counts as
        // playing as soon as it is adopted, before any frame has run.
        EXPECT_TRUE(systemOf(n).isPlaying());
        advance(0.05);
        EXPECT_EQ(systemOf(n).particleCount(), c.expected)
            << "burst " << c.burst << " max " << c.maxParticles;
        n->destroyNow();
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    Node* n = spawn(oneShot(10, 0.5f));
    // 8 frames put the burst at no more than 0.4 s of its 0.5 s life. The 4 frames further down
    // bring it past 0.5 s, whether or not the frame of birth counts towards age.
    advance(0.4);
    EXPECT_EQ(systemOf(n).particleCount(), 10);
    EXPECT_TRUE(systemOf(n).isPlaying()) << "still playing while its particles live";
    advance(0.2);
    EXPECT_EQ(systemOf(n).particleCount(), 0);
    EXPECT_FALSE(systemOf(n).isAlive());
    EXPECT_FALSE(systemOf(n).isPlaying());
}

TEST_F(ParticleSystemTest, EmitsAtItsRateWithABurstEveryCycle) {
    // A lifetime of 10 s outlasts the 2.5 s run, so nothing dies and the particle count equals the
    // number emitted: 10 per second for one second gives 10.
    Node* once = spawn({{"duration", 1.0}, {"loop", false}, {"emissionRate", 10}, {"startLifetime", 10}});
    Node* looping = spawn(
        {{"duration", 1.0}, {"loop", true}, {"emissionRate", 10}, {"burstCount", 3}, {"startLifetime", 10}});
    advance(2.5);
    EXPECT_EQ(systemOf(once).particleCount(), 10) << "emission stops at the end of a single cycle";
    EXPECT_FALSE(systemOf(once).isEmitting());
    // Bursts at 0, 1 and 2 s, and 10 per second for 2.5 s.
    EXPECT_NEAR(systemOf(looping).particleCount(), 3 * 3 + 25, 1);
}

TEST_F(ParticleSystemTest, ParticlesFlyOutAndFallWithGravity) {
    Node* n = spawn({{"duration", 5.0},
                     {"burstCount", 20},
                     {"emissionRate", 0},
                     {"startSpeed", 2.0},
                     {"shapeRadius", 0.5},
                     {"gravityModifier", 1.0},
                     {"startLifetime", 10},
                     {"startSize", 1.0},
                     {"endSize", 0.0}});
    // Moved after adoption but before the first frame, so the burst has to leave from the new
    // place; the distances below are measured from there.
    n->setPosition({0, 10, 0});
    advance(0.05);
    const ParticleSystem& ps = systemOf(n);
    ASSERT_EQ(ps.particleCount(), 20);
    for (const auto& p : ps.particles()) {
        // The farthest a particle can be after one frame is the shape radius plus one step of
        // flight: 0.5 + 2 * 0.05 = 0.6, with a little slack for rounding.
        EXPECT_LE(glm::length(p.position - ls::Vec3(0, 10, 0)), 0.5f + 2.0f * 0.05f + 1e-3f);
        // The tolerance leaves room for one frame of gravity, 9.81 * 0.05 = 0.49, on top of the
        // start speed.
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 0.5f);
    }
    // Index 0 can be compared across the next second because lifetimes of 10 s mean that no
    // particle dies and gives up its place.
    const float vy0 = ps.particles()[0].velocity.y;
    advance(1.0);
    EXPECT_NEAR(ps.particles()[0].velocity.y, vy0 - 9.81f, 1e-2f);
    const auto& p = ps.particles()[0];
    // 21 frames have run, 1.05 s in all; the range accepts an age counted with or without the
    // frame of birth.
    EXPECT_GE(p.age, 1.0f);
    EXPECT_LE(p.age, 1.05f);
    // Size runs in a straight line from 1 to 0 over the 10 s life, so at age 1.05 it is 0.895.
    EXPECT_NEAR(ps.sizeOf(p), 1.0f - p.age / 10.0f, 1e-5f);
}

// Jitter comes from a stream derived from the host's seed: same seed, same effect; and the
// game's own random draws are left untouched.
TEST_F(ParticleSystemTest, JitterIsDeterministicPerSeedAndLeavesTheGameRandomAlone) {
    auto positions = [](uint64_t seed) {
        ls::HostConfig config;
        config.seed = seed;
        ls::Host other(config);
        auto node = std::make_unique<Node>("Effect");
        // The raw pointer stays good after the move below: adopting passes on ownership of the
        // node, not a copy, so the component keeps its address.
        auto* ps = node->add<ParticleSystem>();
        ps->burstCount = 5;
        other.scene().adopt(std::move(node));
        other.frame(0.05);
        std::vector<float> out;
        for (const auto& p : ps->particles()) out.push_back(p.position.x);
        // A fresh generator with the same seed must agree with the host's on the next draw. Had
        // the effect taken even one number from the host's generator, the two would be out of
        // step, and the wide range makes a chance match very unlikely.
        ls::Random expected(seed);
        EXPECT_EQ(other.random().range(0, 1 << 30), expected.range(0, 1 << 30));
        return out;
    };
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));
}

TEST_F(ParticleSystemTest, StopActionEndsTheEffectOnceItsLastParticleDies) {
    struct Case {
        const char* action;
        bool destroyed;
        bool active;
    };
    const Case cases[] = {{"None", false, true}, {"Destroy", true, false}, {"Disable", false, false}};
    for (const Case& c : cases) {
        // A Ref turns false once its node is destroyed, which is how the Destroy case is seen; a
        // raw pointer would dangle.
        ls::Ref<Node> n = spawn(oneShot(4, 0.3f, c.action));
        // 0.25 s is past the 0.1 s cycle but short of the 0.3 s lifetime, so an action tied to the
        // end of the cycle would fail here. Another 0.2 s brings the total to 0.45 s, past the
        // last death.
        advance(0.25);
        ASSERT_TRUE(n) << c.action;
        EXPECT_TRUE(n->activeSelf()) << c.action << ": particles still alive";
        advance(0.2);
        EXPECT_EQ(!n, c.destroyed) << c.action;
        if (n) {
            EXPECT_EQ(n->activeSelf(), c.active) << c.action;
            n->destroyNow();
        }
    }
}

// In a scene nothing draws, particles are only counted: each effect is born, lives and ends
// frame by frame as the drawn one does, driven by the frame walk or by hand.
TEST_F(ParticleSystemTest, AnUndrawnSystemLivesAndEndsAsADrawnOne) {
    ls::HostConfig undrawnConfig;
    undrawnConfig.drawn = false;
    ls::Host undrawnHost(undrawnConfig);
    ls::Resources& undrawnResources = ls::Assets::install(undrawnHost).resources();
    // The by-hand case names HandDriver in its JSON, so the type must be registered before that
    // prefab is built.
    registry.add<HandDriver>();
    struct Case {
        const char* what;
        json fields;
        bool byHand;
    };
    // Chosen to run into the cap: a burst of 3 plus 25 per second passes 12 within the first 0.4 s
    // cycle or at the next burst, before the first particles die at 0.7 s.
    json looping = {{"duration", 0.4},
                    {"burstCount", 3},
                    {"emissionRate", 25},
                    {"startLifetime", 0.7},
                    {"maxParticles", 12}};
    json realTime = looping;
    realTime["useUnscaledTime"] = true;
    const Case cases[] = {
        {"looping, capped", looping, false},
        {"one shot, destroyed", oneShot(5, 0.3f, "Destroy"), false},
        {"one shot, disabled", oneShot(5, 0.3f, "Disable"), false},
        {"by hand", realTime, true},
    };
    for (const Case& c : cases) {
        json prefab = {{"name", "Effect"},
                       {"components", {{{"type", "ParticleSystem"}, {"fields", c.fields}}}}};
        if (c.byHand) prefab["components"].push_back({{"type", "HandDriver"}});
        ls::Ref<Node> drawn = host.scene().adopt(ls::buildPrefab(prefab, "test prefab", registry, resources));
        ls::Ref<Node> undrawn =
            undrawnHost.scene().adopt(ls::buildPrefab(prefab, "test prefab", registry, undrawnResources));
        host.time().setTimeScale(0.5f);
        undrawnHost.time().setTimeScale(0.5f);
        // At half speed 40 frames of 0.05 s make 1 s of game time: two and a half looping cycles,
        // and ample for the one-shot effects to end.
        for (int frame = 0; frame < 40; ++frame) {
            host.frame(0.05);
            undrawnHost.frame(0.05);
            // Existence is compared before anything is dereferenced. Once this holds, a missing
            // drawn node means that the undrawn one is gone as well, so the loop can stop.
            ASSERT_EQ(!drawn, !undrawn) << c.what << ", frame " << frame;
            if (!drawn) break;
            ASSERT_EQ(drawn->activeSelf(), undrawn->activeSelf()) << c.what << ", frame " << frame;
            const ParticleSystem& a = systemOf(drawn.get());
            const ParticleSystem& b = systemOf(undrawn.get());
            ASSERT_EQ(a.particleCount(), b.particleCount()) << c.what << ", frame " << frame;
            ASSERT_EQ(a.isAlive(), b.isAlive()) << c.what << ", frame " << frame;
            ASSERT_EQ(a.isPlaying(), b.isPlaying()) << c.what << ", frame " << frame;
        }
        if (drawn) drawn->destroyNow();
        if (undrawn) undrawn->destroyNow();
    }
}

TEST_F(ParticleSystemTest, StopActionWaitsForTheSystemToHavePlayed) {
    json fields = oneShot(4, 0.3f, "Destroy");
    // An idle system has no particles and emits nothing, much like a finished one. The first
    // second shows that this alone does not trigger Destroy; the second, after play(), shows that
    // a real ending does.
    fields["playOnAwake"] = false;
    ls::Ref<Node> n = spawn(fields);
    advance(1.0);
    ASSERT_TRUE(n);
    systemOf(n.get()).play();
    advance(1.0);
    EXPECT_FALSE(n);
}

// A disabled effect switched on again (the kick flame) starts over.
TEST_F(ParticleSystemTest, ReactivationRestartsAPlayOnAwakeSystem) {
    Node* n = spawn(oneShot(4, 0.3f, "Disable"));
    advance(0.5);
    ASSERT_FALSE(n->activeSelf());
    n->setActive(true);
    advance(0.05);
    // Four particles mean a new burst. A system that merely resumed its finished cycle would have
    // none.
    EXPECT_EQ(systemOf(n).particleCount(), 4);
}

TEST_F(ParticleSystemTest, StoppingEndsEmissionButNotTheParticlesInFlight) {
    Node* n = spawn({{"duration", 5.0}, {"emissionRate", 20}, {"startLifetime", 0.5}});
    advance(0.5);
    const int before = systemOf(n).particleCount();
    ASSERT_GT(before, 0);
    systemOf(n).stop();
    // Unlike a one-shot effect that runs out by itself, which counts as playing until its last
    // particle dies, an explicit stop ends playing at once while isAlive stays true.
    EXPECT_FALSE(systemOf(n).isPlaying());
    EXPECT_TRUE(systemOf(n).isAlive());
    // Of roughly 10 particles, those born in the first 0.1 s reach their 0.5 s lifetime now and
    // are not replaced. The 0.5 s after that outlasts even the youngest.
    advance(0.1);
    EXPECT_GT(systemOf(n).particleCount(), 0);
    EXPECT_LT(systemOf(n).particleCount(), before);
    advance(0.5);
    EXPECT_FALSE(systemOf(n).isAlive());
}

TEST_F(ParticleSystemTest, SimulateAdvancesWithoutRestartingAndLeavesChildrenWhenAsked) {
    const json steady = {{"duration", 5.0}, {"emissionRate", 10}, {"burstCount", 2}, {"startLifetime", 10}};
    Node* parent = spawn(steady, "Parent");
    Node* child = spawn(steady, "Child");
    child->setParent(parent);
    advance(1.0);
    ParticleSystem& ps = systemOf(parent);
    ParticleSystem& childPs = systemOf(child);
    const int parentBefore = ps.particleCount();
    const int childBefore = childPs.particleCount();
    // The burst of 2 plus 10 per second for one second. Cycles of 5 s and lifetimes of 10 s keep
    // later bursts and deaths out of the sums below, so each half second adds exactly 5.
    EXPECT_EQ(parentBefore, 12);

    ps.simulate(0.5f, false, false);
    EXPECT_NEAR(ps.cycleTime(), 1.5f, 1e-3f);
    EXPECT_EQ(ps.particleCount(), parentBefore + 5);
    EXPECT_EQ(childPs.particleCount(), childBefore);
    EXPECT_NEAR(childPs.cycleTime(), 1.0f, 1e-3f);

    // With the second argument true the same call reaches the child, which gains its half second;
    // the parent moves on as well.
    ps.simulate(0.5f, true, false);
    EXPECT_NEAR(childPs.cycleTime(), 1.5f, 1e-3f);
    EXPECT_EQ(childPs.particleCount(), childBefore + 5);

    // With restart the cycle begins again from nothing: a new burst and half a second of flow.
    ps.simulate(0.5f, false, true);
    EXPECT_NEAR(ps.cycleTime(), 0.5f, 1e-3f);
    EXPECT_EQ(ps.particleCount(), 2 + 5);
}

TEST_F(ParticleSystemTest, RealTimeSystemsKeepPaceInSlowMotion) {
    // A 10 s cycle does not wrap within the 2 s run, so cycleTime reads directly as the time a
    // system has been through.
    const json looping = {{"duration", 10.0}, {"emissionRate", 0}};
    Node* scaled = spawn(looping, "Scaled");
    json unscaledFields = looping;
    unscaledFields["useUnscaledTime"] = true;
    Node* unscaled = spawn(unscaledFields, "Unscaled");
    // Driven by hand with the real frame time, whichever of the two components updates first.
    Node* drivenAfter = spawn(looping, "DrivenAfter");
    drivenAfter->add<HandDriver>();
    auto drivenFirstNode = std::make_unique<Node>("DrivenFirst");
    // The driver is added ahead of the particle system here and after it on the node above, to
    // cover both component orders.
    drivenFirstNode->add<HandDriver>();
    drivenFirstNode->add<ParticleSystem>()->emissionRate = 0;
    Node* drivenFirst = host.scene().adopt(std::move(drivenFirstNode));

    host.time().setTimeScale(0.1f);
    advance(2.0);
    EXPECT_NEAR(systemOf(scaled).cycleTime(), 0.2f, 1e-3f);
    EXPECT_NEAR(systemOf(unscaled).cycleTime(), 2.0f, 1e-3f);
    // The first frame of a hand-driven system may also take its own game-time step; after that
    // only the hand sets the pace.
    EXPECT_NEAR(systemOf(drivenAfter).cycleTime(), 2.0f, 0.01f);
    // The tolerance is wider than for the undriven systems to admit one stray game-time step of
    // 0.05 * 0.1 = 0.005 s.
    EXPECT_NEAR(systemOf(drivenFirst).cycleTime(), 2.0f, 0.01f);
}

// With an alternative colour each particle starts at its own mix of the two and keeps it for its
// life, shifting towards the end colour as the start colour would; the mixes spread over the
// whole range. Without one every particle shares the start colour.
TEST_F(ParticleSystemTest, EachParticleKeepsItsOwnMixOfTheStartAndAlternativeColours) {
    json fields = oneShot(40, 2.0f);
    fields["startColor"] = {1, 0, 0, 1};
    fields["altColor"] = {0, 0, 1, 1};
    // Differs from the start colour in alpha alone, so the shift over life leaves red and blue as
    // they were. That lets the blue part identify each particle's own mix later on.
    fields["endColor"] = {1, 0, 0, 0};
    fields["texture"] = "Effects/Textures/confetti";
    fields["spin"] = 300;
    ParticleSystem& mixed = systemOf(spawn(fields, "Mixed"));
    fields.erase("altColor");
    ParticleSystem& plain = systemOf(spawn(fields, "Plain"));
    EXPECT_EQ(mixed.texture, "Effects/Textures/confetti");
    EXPECT_FLOAT_EQ(mixed.spin, 300);
    advance(0.05);
    ASSERT_EQ(mixed.particleCount(), 40);
    // Seeded with the opposite ends of the range so that the first particle replaces both.
    float least = 1, most = 0;
    std::vector<float> blues;
    for (const auto& p : mixed.particles()) {
        const ls::Vec4 c = mixed.colorOf(p);
        EXPECT_NEAR(c.x + c.z, 1.0f, 1e-4f) << "a mix of red and blue";
        least = std::min(least, c.z);
        most = std::max(most, c.z);
        blues.push_back(c.z);
    }
    EXPECT_LT(least, 0.1f);
    EXPECT_GT(most, 0.9f);
    advance(1.0);
    ASSERT_EQ(mixed.particleCount(), 40);
    // Pairs particles by index, which works because all 40 are still alive at about 1 s of their 2
    // s life. By then alpha has fallen about halfway from 1 to 0, hence the limit of 0.6.
    for (size_t i = 0; i < blues.size(); ++i) {
        const ls::Vec4 c = mixed.colorOf(mixed.particles()[i]);
        EXPECT_NEAR(c.z, blues[i], 1e-4f) << "a particle keeps its own tint";
        EXPECT_LT(c.w, 0.6f) << "and fades as the start colour does";
    }
    for (const auto& p : plain.particles()) EXPECT_EQ(ls::Vec3(plain.colorOf(p)), ls::Vec3(1, 0, 0));
}

// Storage for maxParticles is taken once; a running system never reallocates.
TEST_F(ParticleSystemTest, SteadyStateKeepsItsStorage) {
    // 200 per second living 0.3 s would keep about 60 alive, so the limit of 40 is pressed
    // throughout while particles die and are replaced, the conditions under which storage would be
    // most likely to grow.
    Node* n = spawn({{"duration", 1.0}, {"emissionRate", 200}, {"startLifetime", 0.3}, {"maxParticles", 40}});
    advance(0.05);
    const ParticleSystem::Particle* storage = systemOf(n).particles().data();
    for (int i = 0; i < 100; ++i) {
        advance(0.05);
        EXPECT_LE(systemOf(n).particleCount(), 40);
        ASSERT_EQ(systemOf(n).particles().data(), storage);
    }
}

TEST_F(ParticleSystemTest, BadSettingsNameTheNodeAndTheFault) {
    struct Case {
        json fields;
        const char* fault;
    };
    // Zero is refused for the duration, but for the particle limit and the emission rate it is the
    // lowest value allowed, so those cases use negative numbers.
    const Case cases[] = {
        {{{"stopAction", "Explode"}},
         "stopAction must be \"None\", \"Destroy\" or \"Disable\", got \"Explode\""},
        {{{"duration", 0}}, "duration must be more than 0"},
        {{{"maxParticles", -1}}, "maxParticles must be at least 0"},
        {{{"emissionRate", -5}}, "emissionRate must be at least 0"},
    };
    for (const Case& c : cases) {
        try {
            spawn(c.fields, "Splash");
            ADD_FAILURE() << "no error for " << c.fault;
        } catch (const ls::AssetError& e) {
            // The message must name the node and the component as well as the fault, so that an
            // author can find the faulty entry in the content.
            EXPECT_THAT(e.what(), ::testing::HasSubstr("node 'Splash' ParticleSystem"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.fault));
        }
        while (Node* left = host.scene().find("Splash")) left->destroyNow();
    }
}

}  // namespace
