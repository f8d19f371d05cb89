/*
 * Stores keyframes sorted by time and evaluates them as cubic Hermite segments, with held steps
 * where a tangent is infinite. Keys added as plain time and value get computed tangents, refreshed
 * when a neighbour is inserted, while full keyframes keep the tangents they came with. smooth_
 * records which kind each key is and must stay index for index with keys_.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"

namespace platform {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

// smooth_ is sized from keys_, so keys_ has to be declared first in the class. Unlike AddKey, this
// keeps keys with equal times, in their given order.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)), smooth_(keys_.size(), 0) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // From (0, 1) to (2, 5) the slope is 2. Equal times would divide by zero, so they get a flat
    // slope.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, 0, slope}, {t1, v1, slope, 0}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

AnimationCurve AnimationCurve::Smooth(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve curve;
    for (const auto& [t, v] : points) curve.AddKey(t, v);
    return curve;
}

AnimationCurve AnimationCurve::Steps(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve curve;
    for (const auto& [t, v] : points) curve.AddKey(Keyframe{t, v, kStepped, kStepped});
    return curve;
}

int AnimationCurve::AddKey(float time, float value) { return Insert(Keyframe{time, value, 0, 0}, true); }

int AnimationCurve::AddKey(const Keyframe& key) { return Insert(key, false); }

// Returns the new key's index, or -1 without any change when a key already has that time.
int AnimationCurve::Insert(const Keyframe& key, bool smooth) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) return -1;
    int index = static_cast<int>(at - keys_.begin());
    keys_.insert(at, key);
    smooth_.insert(smooth_.begin() + index, smooth ? 1 : 0);
    // A new key changes the slopes beside it, so inserting at index 2 recomputes keys 1 to 3;
    // SmoothTangents skips those with their own tangents.
    for (int i = std::max(0, index - 1); i <= std::min(length() - 1, index + 1); ++i) SmoothTangents(i);
    return index;
}

void AnimationCurve::SmoothTangents(int i) {
    if (!smooth_[i]) return;
    Keyframe& k = keys_[i];
    float m = 0;
    // End keys stay flat so a smooth curve settles into its clamped ends.
    if (i > 0 && i + 1 < length()) {
        const Keyframe& a = keys_[i - 1];
        const Keyframe& b = keys_[i + 1];
        float left = (k.value - a.value) / (k.time - a.time);
        float right = (b.value - k.value) / (b.time - k.time);
        // The tangent stays 0 at a peak, a valley or beside a flat segment. For keys (0, 0), (1,
        // 1) and (2, 10) the slopes are 1 and 9, the overall slope 5 is above the limit of 3, and
        // the tangent becomes 3.
        if (left * right > 0) {
            m = (b.value - a.value) / (b.time - a.time);
            // Keeps each segment monotonic, so no value beyond its two keys is ever reached.
            float limit = 3.0f * std::min(std::fabs(left), std::fabs(right));
            m = std::copysign(std::min(std::fabs(m), limit), m);
        }
    }
    k.inTangent = m;
    k.outTangent = m;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    float span = last.time - first.time;
    if (time < first.time || time > last.time) {
        WrapMode mode = time < first.time ? preWrapMode : postWrapMode;
        // A zero span leaves nothing to repeat, so it clamps in every mode. Otherwise, with keys
        // from 1 to 3 and Loop, time 3.5 becomes 1.5.
        if (mode == WrapMode::Clamp || span <= 0) return time < first.time ? first.value : last.value;
        time = first.time + (mode == WrapMode::Loop ? Mathf::Repeat(time - first.time, span)
                                                    : Mathf::PingPong(time - first.time, span));
    }
    if (keys_.size() == 1) return first.value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // At the last key's time the search runs off the end, so the last segment is used. At least
    // two keys exist here, which keeps both next - 1 and next valid.
    if (next == keys_.end()) --next;
    if (next == keys_.begin()) ++next;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // An infinite tangent would spoil the sum below. One on either side of the segment is enough
    // to hold the left value until the next key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return time < b.time ? a.value : b.value;
    // Tangents are per unit of time, hence the factor dt. On the line from (0, 1) to (2, 5) at
    // time 0.5, s is 0.25 and the four terms 0.84375, 0.5625, 0.78125 and -0.1875 add up to 2.
    float s = (time - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace platform
