#pragma once
#include <array>
#include <string_view>

namespace platform {

// Process-wide picture quality. The level's budgets are what the renderer honours; vSyncCount, targetFrameRate
// and renderScale are read by the front end that owns the window or the eye textures.
class QualitySettings {
public:
    static constexpr int kLevelCount = 5;

    static int GetQualityLevel() { return level_; }
    static void SetQualityLevel(int level);  // clamped to 0..kLevelCount-1
    static std::string_view LevelName(int level);
    static const std::array<std::string_view, kLevelCount>& names();

    // Fraction of each ParticleSystem's maxParticles that may live at once (at least one particle stays).
    static float particleBudget();
    // Points a TrailRenderer keeps at most, never more than its ring holds.
    static int trailPointBudget();
    // Point lights that light a frame (the nearest to the camera win).
    static int maxPointLights();

    static inline int vSyncCount = 1;        // 0 off, 1 every vertical blank, 2 every second one
    static inline int targetFrameRate = -1;  // frames per second when vSyncCount is 0; -1 as fast as possible
    static inline float renderScale = 1;     // eye-texture (or off-screen) resolution relative to the native one

    // Back to the default level and values.
    static void Reset();

private:
    static inline int level_ = 3;
};

}  // namespace platform
