#include "content/SynthRandom.h"

namespace game {

// Steps a 64-bit counter and mixes a copy of it; the top 32 bits are the output.
std::uint32_t SynthRandom::NextBits() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

float SynthRandom::Unit() {
    return static_cast<float>(NextBits() >> 8) * (1.0f / 16777216.0f);
}

int SynthRandom::Below(int n) {
    if (n <= 1) return 0;
    // Takes the product's high half: bits 0x80000000 with n = 6 give 3, and the result stays below
    // n.
    return static_cast<int>((static_cast<std::uint64_t>(NextBits()) * static_cast<std::uint64_t>(n)) >> 32);
}

}  // namespace game
