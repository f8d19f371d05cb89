/*
 * Turns times in seconds into the frame counts and per-frame factors that Next() steps through,
 * one call per sample.
 */
#include "content/Envelope.h"

#include <algorithm>

#include "content/SynthMath.h"

namespace game {

// The one-frame minimum keeps attackStep_ from dividing by zero.
Envelope::Envelope(float attack, float decay, float sustain, float release, std::int64_t gateFrames, float sampleRate)
    : attackFrames_(std::max<std::int64_t>(1, static_cast<std::int64_t>(attack * sampleRate))),
      gate_(std::max<std::int64_t>(1, gateFrames)),
      attackStep_(1.0f / static_cast<float>(attackFrames_)),
      sustain_(std::clamp(sustain, 0.0f, 1.0f)),
      decayFactor_(SynthMath::DecayFactor(decay, sampleRate)),
      releaseFactor_(SynthMath::DecayFactor(release, sampleRate)) {
    const auto fade = static_cast<std::int64_t>(0.002f * sampleRate);
    length_ = gate_ + std::max(fade, static_cast<std::int64_t>(release * sampleRate));
    // At 44100 Hz the fade is 88 frames; a one-frame gate with no release lasts 89, so its fade is
    // cut to 44.
    fadeFrames_ = std::max<std::int64_t>(1, std::min(fade, length_ / 2));
}

}  // namespace game
