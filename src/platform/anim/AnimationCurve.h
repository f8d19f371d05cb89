#pragma once
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "platform/anim/Keyframe.h"

namespace platform {

// A scalar function of time through keys, cubic Hermite between neighbouring keys.
class AnimationCurve {
public:
    // How time outside the first and last key is read.
    enum class WrapMode : std::uint8_t { Clamp, Loop, PingPong };

    // A tangent value that makes the segment hold its first key's value.
    static constexpr float kStepped = std::numeric_limits<float>::infinity();

    AnimationCurve() = default;
    // Keys with their own tangents; they are sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: starts and stops gently.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // (time, value) points with smooth tangents that never overshoot the keyed values.
    static AnimationCurve Smooth(std::initializer_list<std::pair<float, float>> points);
    // (time, value) points, each value held until the next point.
    static AnimationCurve Steps(std::initializer_list<std::pair<float, float>> points);

    // Adds a key with smooth tangents, kept smooth as neighbours are added. Returns its index, or -1 when a key
    // already sits at that time (the curve is left unchanged).
    int AddKey(float time, float value);
    // Adds a key with the given tangents; same index rule.
    int AddKey(const Keyframe& key);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    int Insert(const Keyframe& key, bool smooth);
    void SmoothTangents(int index);

    std::vector<Keyframe> keys_;
    std::vector<std::uint8_t> smooth_;  // per key: 1 when its tangents follow its neighbours
};

}  // namespace platform
