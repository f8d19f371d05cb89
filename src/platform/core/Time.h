#pragma once
#include <cstdint>

namespace platform {

// Frame clock. Game time is scaled by timeScale (0 pauses it); real ("unscaled") time is not.
class Time {
public:
    static float deltaTime() { return static_cast<float>(delta_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    static float time() { return static_cast<float>(time_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double timeAsDouble() { return time_; }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float timeScale() { return scale_; }
    static void setTimeScale(float scale);
    static std::int64_t frameCount() { return frame_; }

    // A hitch longer than this is clamped so one frame never jumps the world far ahead (seconds).
    static constexpr double kMaximumDeltaTime = 0.1;

    // Engine side: start a frame that lasted `realSeconds`.
    static void BeginFrame(double realSeconds);
    static void Reset();

private:
    static inline double delta_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0;
    static inline float scale_ = 1;
    static inline std::int64_t frame_ = 0;
};

}  // namespace platform
