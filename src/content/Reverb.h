#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace game {

// A small room: four damped delay lines through a Householder matrix; mono in, decorrelated stereo out.
class Reverb {
public:
    // `decaySeconds`: time to fall 60 dB; `damping` 0 (bright) .. 1 (dull).
    Reverb(float sampleRate, float decaySeconds, float damping);
    void Process(float in, float& left, float& right) {
        float* l0 = &store_[start_[0] + pos_[0]];
        float* l1 = &store_[start_[1] + pos_[1]];
        float* l2 = &store_[start_[2] + pos_[2]];
        float* l3 = &store_[start_[3] + pos_[3]];
        low_[0] += (*l0 - low_[0]) * tone_;
        low_[1] += (*l1 - low_[1]) * tone_;
        low_[2] += (*l2 - low_[2]) * tone_;
        low_[3] += (*l3 - low_[3]) * tone_;
        const float mixed = 0.5f * (low_[0] + low_[1] + low_[2] + low_[3]);
        const float x = 0.35f * in;
        *l0 = Settle((low_[0] - mixed) * feedback_[0] + x);
        *l1 = Settle((low_[1] - mixed) * feedback_[1] - x);
        *l2 = Settle((low_[2] - mixed) * feedback_[2] + x);
        *l3 = Settle((low_[3] - mixed) * feedback_[3] - x);
        for (int i = 0; i < 4; ++i)
            if (++pos_[i] == length_[i]) pos_[i] = 0;
        left = low_[0] + low_[2];
        right = low_[1] + low_[3];
    }

private:
    // A silent room settles on zero rather than on slow denormals.
    static float Settle(float x) { return std::fabs(x) < 1e-20f ? 0.0f : x; }

    std::vector<float> store_;  // the four lines end to end
    std::array<std::size_t, 4> start_{}, length_{}, pos_{};
    std::array<float, 4> feedback_{};
    std::array<float, 4> low_{};
    float tone_;
};

}  // namespace game
