/*
 * Holds one table row of budgets and one name per quality level. Callers set the level, then the
 * budget getters read the row it selects on each call, so a change takes effect at the next read.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace platform {
namespace {

struct Preset {
    float particles;
    int trailPoints;
    int pointLights;
};

// Rows run in the same order as kNames; the last two levels share one set of budgets.
constexpr std::array<Preset, QualitySettings::kLevelCount> kPresets = {{
    {0.25f, 32, 2},
    {0.5f, 64, 4},
    {0.75f, 128, 6},
    {1.0f, 256, 8},
    {1.0f, 256, 8},
}};

constexpr std::array<std::string_view, QualitySettings::kLevelCount> kNames = {"Very Low", "Low", "Medium", "High",
                                                                               "Ultra"};

}  // namespace

// The getters index kPresets with level_ unchecked, so this clamp keeps them in bounds: 7 becomes
// 4, -2 becomes 0.
void QualitySettings::SetQualityLevel(int level) { level_ = std::clamp(level, 0, kLevelCount - 1); }

std::string_view QualitySettings::LevelName(int level) {
    return level >= 0 && level < kLevelCount ? kNames[static_cast<std::size_t>(level)] : std::string_view{};
}

const std::array<std::string_view, QualitySettings::kLevelCount>& QualitySettings::names() { return kNames; }

float QualitySettings::particleBudget() { return kPresets[static_cast<std::size_t>(level_)].particles; }
int QualitySettings::trailPointBudget() { return kPresets[static_cast<std::size_t>(level_)].trailPoints; }
int QualitySettings::maxPointLights() { return kPresets[static_cast<std::size_t>(level_)].pointLights; }

void QualitySettings::Reset() {
    // Same values as the header's initialisers; change both together.
    level_ = 3;
    vSyncCount = 1;
    targetFrameRate = -1;
    renderScale = 1;
}

}  // namespace platform
