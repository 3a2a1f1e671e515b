/*
 * Times Host::frame on an empty scene and on a thousand nodes with a Spinner each, so the gap
 * between the two shows what populated nodes cost.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Core.h"

namespace {

// A component with a little per-frame and per-step work, like most of the game's.
class Spinner : public ls::Behaviour<Spinner> {
public:
    static constexpr const char* kTypeName = "Spinner";
    float angle = 0;
    void update() override { angle += time().deltaTime() * 100.0f; }
    void fixedUpdate() override { angle -= time().deltaTime(); }
};

void BM_FrameEmptyScene(benchmark::State& state) {
    ls::Host host;
    for (auto _ : state) host.frame(0.02);
}
BENCHMARK(BM_FrameEmptyScene);

void BM_FrameThousandNodes(benchmark::State& state) {
    ls::Host host;
    ls::Node* root = host.scene().createNode("root");
    for (int i = 0; i < 1000; ++i) host.scene().createNode("n" + std::to_string(i), root)->add<Spinner>();
    // This frame is untimed, so whatever the host does once for new components is not measured.
    host.frame(0.02);
    for (auto _ : state) host.frame(0.02);
}
BENCHMARK(BM_FrameThousandNodes);

}  // namespace
