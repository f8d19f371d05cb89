#pragma once
#include <cstdint>

namespace game {

// SplitMix64: the same stream for the same seed on every platform (std distributions differ between libraries).
class SynthRandom {
public:
    explicit SynthRandom(std::uint64_t seed) : state_(seed) {}

    std::uint32_t NextBits();
    // [0, 1), 24 bits.
    float Unit();
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // [0, n) for n > 0.
    int Below(int n);
    bool Chance(float probability) { return Unit() < probability; }

private:
    std::uint64_t state_;
};

}  // namespace game
