/*
 * Advances the static frame clock, adding a capped real step and its scaled counterpart to
 * separate totals.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace platform {

void Time::setTimeScale(float scale) { scale_ = std::max(0.0f, scale); }

void Time::BeginFrame(double realSeconds) {
    // A 0.5 s hitch adds only 0.1 s, even to unscaled time.
    unscaledDelta_ = std::clamp(realSeconds, 0.0, kMaximumDeltaTime);
    delta_ = unscaledDelta_ * scale_;
    unscaledTime_ += unscaledDelta_;
    time_ += delta_;
    ++frame_;
}

void Time::Reset() {
    delta_ = unscaledDelta_ = time_ = unscaledTime_ = 0;
    scale_ = 1;
    frame_ = 0;
}

}  // namespace platform
