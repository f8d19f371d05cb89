#include "content/Reverb.h"

#include <algorithm>

#include "content/SynthMath.h"

namespace game {

Reverb::Reverb(float sampleRate, float decaySeconds, float damping) {
    // Mutually prime lengths (frames at 44.1 kHz) so the echoes do not pile up on one period.
    static constexpr std::array<int, 4> kLengths{1553, 1871, 2179, 2551};
    std::size_t total = 0;
    for (int i = 0; i < 4; ++i) {
        length_[i] = std::max<std::size_t>(8, static_cast<std::size_t>(kLengths[i] * sampleRate / 44100.0f));
        start_[i] = total;
        total += length_[i];
        feedback_[i] = SynthMath::Exp2(-9.96578428f * static_cast<float>(length_[i]) / (decaySeconds * sampleRate));
    }
    store_.assign(total, 0.0f);
    tone_ = 1.0f - 0.85f * std::clamp(damping, 0.0f, 1.0f);
}

}  // namespace game
