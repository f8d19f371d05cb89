/*
 * Turns cutoff and damping into the coefficients Process uses, leaving the filter's running state
 * untouched.
 */
#include "content/StateVariableFilter.h"

#include <algorithm>

#include "content/SynthMath.h"

namespace game {

void StateVariableFilter::Set(float cutoffHz, float damping, float sampleRate) {
    const float g = SynthMath::TanPi(std::clamp(cutoffHz / sampleRate, 0.0001f, 0.45f));
    k_ = std::clamp(damping, 0.02f, 2.0f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void StateVariableFilter::SetResonant(float cutoffHz, float resonance, float sampleRate) {
    // Resonance 0 gives damping 2, 0.5 gives 1.05 and 1 gives 0.1.
    Set(cutoffHz, 2.0f - 1.9f * std::clamp(resonance, 0.0f, 1.0f), sampleRate);
}

}  // namespace game
