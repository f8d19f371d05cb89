#pragma once
#include <cstdint>

namespace platform {

// The game's random source: seeded, the same sequence on every platform.
class Random {
public:
    static void InitState(std::uint64_t seed);
    // Uniform integer in [a, b], both ends included (b < a swaps them).
    static int Range(int a, int b);
    // Uniform integer in [a, b), the upper bound excluded; a when b <= a.
    static int RangeExclusive(int a, int b);
    // Uniform real in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform real in [0, 1].
    static float value();
    static std::uint32_t NextUInt();

private:
    static std::uint32_t Below(std::uint32_t bound);
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace platform
