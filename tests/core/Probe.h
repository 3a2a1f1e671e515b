#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace core_test {

// A component that records what the host did to it, for the engine core's tests.
class Probe : public ls::Behaviour<Probe> {
public:
    static constexpr const char* kTypeName = "Probe";
    static constexpr bool kCopiedByFields = true;

    int value = 0;
    std::string label;
    ls::Ref<ls::Node> target;
    std::vector<std::string>* log = nullptr;

    int awakes = 0, starts = 0, updates = 0, fixedUpdates = 0, enables = 0, disables = 0, destroys = 0;
    int pings = 0;
    // Physics steps at which fixedUpdate ran, by the host's step counter.
    std::vector<double> pingTimes;
    // What to do inside the next fixedUpdate.
    bool destroyTargetInStep = false;

    static void describe(ls::TypeBuilder<Probe>& t) {
        t.op("Ping", &Probe::Ping);
        t.op("PingAndReschedule", &Probe::PingAndReschedule);
        t.op("Add", &Probe::Add);
    }
    void reflect(ls::FieldVisitor& f) override {
        f("value", value);
        f("label", label);
        f("target", target);
    }

    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void update() override { ++updates; }
    void fixedUpdate() override {
        ++fixedUpdates;
        if (destroyTargetInStep && target) {
            target->destroy();
            destroyTargetInStep = false;
            targetAliveAfterDestroyCall = static_cast<bool>(target);
        }
    }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
    void onDestroy() override { ++destroys; }

    void Ping() {
        ++pings;
        pingTimes.push_back(time().time());
    }
    void PingAndReschedule() {
        Ping();
        invoke("Ping", 0);
    }
    void Add(int n) { value += n; }

    bool targetAliveAfterDestroyCall = false;
};

}  // namespace core_test
