#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace game {

// Echoes that bounce left, right, left…, each darker and quieter than the last.
class PingPongDelay {
public:
    PingPongDelay(std::size_t delayFrames, float feedback, float damping);
    void Process(float in, float& left, float& right) {
        const float l = left_[pos_];
        const float r = right_[pos_];
        low_ += (r - low_) * tone_;
        if (std::fabs(low_) < 1e-20f) low_ = 0.0f;
        left_[pos_] = in + feedback_ * low_;
        right_[pos_] = feedback_ * l;
        if (++pos_ == left_.size()) pos_ = 0;
        left = l;
        right = r;
    }

private:
    std::vector<float> left_, right_;
    std::size_t pos_ = 0;
    float feedback_;
    float tone_;
    float low_ = 0.0f;
};

}  // namespace game
