/*
 * A PCG32 generator with one static state, so each draw, from whichever caller, advances the
 * shared sequence.
 */
#include "platform/core/Random.h"

#include <utility>

namespace platform {

void Random::InitState(std::uint64_t seed) {
    // PCG32 seeding.
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (seed << 1u) | 1u;
    NextUInt();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// `bound` must not be 0. For 10 the threshold is 6, leaving 4294967290 accepted values, an exact
// multiple of 10.
std::uint32_t Random::Below(std::uint32_t bound) {
    // Rejection keeps the draw unbiased.
    std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        std::uint32_t r = NextUInt();
        if (r >= threshold) return r % bound;
    }
}

int Random::Range(int a, int b) {
    if (b < a) std::swap(a, b);
    // The full int range spans 2^32, which would become 0 in 32 bits, so it takes a raw draw.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    if (span > 0xffffffffULL) return static_cast<int>(NextUInt());
    return static_cast<int>(a + static_cast<std::int64_t>(Below(static_cast<std::uint32_t>(span))));
}

int Random::RangeExclusive(int a, int b) {
    if (b <= a) return a;
    return Range(a, b - 1);
}

float Random::value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

}  // namespace platform
