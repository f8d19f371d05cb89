#pragma once
#include <cstdint>

namespace game {

// Linear attack, decay to sustain, release; the last 2 ms fade to an exact zero so a note never ends on a step.
class Envelope {
public:
    // Seconds; decay and release are the times to fall by 60 dB. Held for `gateFrames`.
    Envelope(float attack, float decay, float sustain, float release, std::int64_t gateFrames, float sampleRate);

    // Frames until silence: gate plus release.
    std::int64_t length() const { return length_; }
    float Next() {
        if (t_ < gate_) {
            if (t_ < attackFrames_) {
                level_ = static_cast<float>(t_) * attackStep_;
            } else {
                level_ = sustain_ + (level_ - sustain_) * decayFactor_;
            }
        } else {
            level_ *= releaseFactor_;
        }
        const std::int64_t left = length_ - 1 - t_;
        ++t_;
        if (left >= fadeFrames_) return level_;
        return left > 0 ? level_ * static_cast<float>(left) / static_cast<float>(fadeFrames_) : 0.0f;
    }

private:
    std::int64_t t_ = 0;
    std::int64_t attackFrames_;
    std::int64_t gate_;
    std::int64_t length_;
    std::int64_t fadeFrames_;
    float level_ = 0.0f;
    float attackStep_;
    float sustain_;
    float decayFactor_;
    float releaseFactor_;
};

}  // namespace game
