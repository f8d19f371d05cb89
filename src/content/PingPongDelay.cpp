/*
 * Sizes both delay lines alike, at least one frame long, because Process wraps one shared position
 * on the left line's length.
 */
#include "content/PingPongDelay.h"

#include <algorithm>

namespace game {

PingPongDelay::PingPongDelay(std::size_t delayFrames, float feedback, float damping)
    : left_(std::max<std::size_t>(1, delayFrames), 0.0f),
      right_(std::max<std::size_t>(1, delayFrames), 0.0f),
      feedback_(std::clamp(feedback, 0.0f, 0.9f)),
      tone_(1.0f - 0.9f * std::clamp(damping, 0.0f, 1.0f)) {}

}  // namespace game
