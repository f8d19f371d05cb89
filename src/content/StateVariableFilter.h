#pragma once

namespace game {

// Trapezoidal state-variable filter: stable at any cutoff, and cutoff changes between samples do not click.
class StateVariableFilter {
public:
    struct Outputs {
        float low;
        float band;
        float high;
    };

    // damping = 1/Q: 2 is no resonance, 0.05 rings for a long time.
    void Set(float cutoffHz, float damping, float sampleRate);
    // resonance 0 (none) .. 1 (just short of ringing on its own).
    void SetResonant(float cutoffHz, float resonance, float sampleRate);
    Outputs Process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    float Low(float x) { return Process(x).low; }
    float Band(float x) { return Process(x).band; }
    float High(float x) { return Process(x).high; }
    void Reset() { ic1_ = ic2_ = 0.0f; }

private:
    float k_ = 2.0f;
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

}  // namespace game
