#pragma once
#include "content/SynthMath.h"

namespace game {

// Phase in cycles [0, 1); each read returns the value and advances. PolyBLEP keeps high saws from aliasing.
class Oscillator {
public:
    void SetFrequency(float hz, float sampleRate) { step_ = std::clamp(hz / sampleRate, 0.0f, 0.45f); }
    void SetPhase(float cycles) { phase_ = cycles - SynthMath::Floor(cycles); }
    float phase() const { return phase_; }
    float step() const { return step_; }

    float Sine() {
        const float v = SynthMath::Sine(phase_);
        Advance();
        return v;
    }
    // Sine with a phase offset in cycles (FM).
    float SineShifted(float cycles) {
        const float v = SynthMath::Sine(phase_ + cycles);
        Advance();
        return v;
    }
    float Saw() {
        const float v = 2.0f * phase_ - 1.0f - Blep(phase_);
        Advance();
        return v;
    }
    float Square() {
        float half = phase_ + 0.5f;
        if (half >= 1.0f) half -= 1.0f;
        const float v = (phase_ < 0.5f ? 1.0f : -1.0f) + Blep(phase_) - Blep(half);
        Advance();
        return v;
    }

private:
    void Advance() {
        phase_ += step_;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
    }
    // Correction around a downward jump at phase 0.
    float Blep(float t) const {
        if (step_ <= 0.0f) return 0.0f;
        if (t < step_) {
            t /= step_;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - step_) {
            t = (t - 1.0f) / step_;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    float phase_ = 0.0f;
    float step_ = 0.0f;
};

}  // namespace game
