#pragma once

#include <cstdint>
#include <random>

namespace ls {

// Seeded source of uniform random integers. The host owns one; game code never uses another, so
// a seed replays a run exactly.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void reseed(uint64_t seed) { engine_.seed(seed); }

    // A uniform integer in [a, b); a when the range is empty.
    int range(int a, int b) {
        if (b <= a) return a;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
        // Rejection keeps the draw unbiased and identical on every standard library.
        const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
        uint64_t r;
        do {
            r = engine_();
        } while (r >= limit);
        return static_cast<int>(a + static_cast<int64_t>(r % span));
    }
    // A uniform float in [0, 1), for engine effects that want jitter.
    float unit() { return static_cast<float>(engine_() >> 8) / static_cast<float>(1u << 24); }

private:
    std::mt19937 engine_;
};

}  // namespace ls
