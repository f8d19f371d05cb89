#pragma once
#include <array>
#include <cmath>
#include <vector>

namespace game {

// A small room: four delay lines mixed through a Householder matrix, each damped by a one-pole low-pass.
// Mono in, decorrelated stereo out.
class Reverb {
public:
    // `decaySeconds`: time to fall 60 dB; `damping` 0 (bright) .. 1 (dull).
    Reverb(float sampleRate, float decaySeconds, float damping);
    void Process(float in, float& left, float& right) {
        std::array<float, 4> y{};
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i) {
            const float tap = lines_[i][pos_[i]];
            low_[i] += (tap - low_[i]) * tone_;
            y[i] = low_[i];
            sum += y[i];
        }
        const float mixed = 0.5f * sum;
        for (int i = 0; i < 4; ++i) {
            const float sign = (i & 1) ? -1.0f : 1.0f;
            const float w = (y[i] - mixed) * feedback_[i] + sign * 0.35f * in;
            // A silent room settles on zero rather than on slow denormals.
            lines_[i][pos_[i]] = std::fabs(w) < 1e-20f ? 0.0f : w;
            if (++pos_[i] == lines_[i].size()) pos_[i] = 0;
        }
        left = y[0] + y[2];
        right = y[1] + y[3];
    }

private:
    std::array<std::vector<float>, 4> lines_;
    std::array<std::size_t, 4> pos_{};
    std::array<float, 4> feedback_{};
    std::array<float, 4> low_{};
    float tone_;
};

}  // namespace game
