/*
 * Turns launch options into a frame count, a headless fallback and a checked records service.
 */
#include "app/RunOptions.h"

#include <cmath>

#include "records/Client.h"

namespace game {

long long RunOptions::FrameCount() const {
    if (frames) return *frames;
    // An explicit frame count wins over seconds. With neither, 60 s at 72 fps make 4320 frames.
    return static_cast<long long>(std::llround(seconds.value_or(kDefaultSeconds) * fps));
}

bool RunOptions::FallBackToHeadless() {
    headless = true;
    // Headless is already set by now, even when this returns false.
    if (start || autopilot || !inputFile.empty() || seconds || frames) return false;
    autopilot = true;
    seconds = kWholeLevelSeconds;
    return true;
}

std::optional<std::string> RunOptions::RecordsService(std::string_view value, std::string& problem) {
    if (value == "local" || value == "off") return std::string(value);
    std::string why;
    if (auto url = records::Client::NormalizeUrl(value, why)) return url;
    problem = "must be local, off or a server URL such as http://host:port: " + why;
    return std::nullopt;
}

}  // namespace game
