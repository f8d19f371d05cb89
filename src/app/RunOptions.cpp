#include "app/RunOptions.h"

#include <cmath>

namespace game {

long long RunOptions::FrameCount() const {
    if (frames) return *frames;
    return static_cast<long long>(std::llround(seconds.value_or(kDefaultSeconds) * fps));
}

bool RunOptions::FallBackToHeadless() {
    headless = true;
    if (start || autopilot || !inputFile.empty() || seconds || frames) return false;
    autopilot = true;
    seconds = kWholeLevelSeconds;
    return true;
}

}  // namespace game
