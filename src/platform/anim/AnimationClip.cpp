/*
 * Builds a clip as a flat list of curves, one for each pair of path and property, plus a
 * time-ordered list of events. The position, rotation, scale and active setters all go through
 * SetCurve, which replaces an existing curve rather than adding a second.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

AnimationClip::AnimationClip(std::string name_, float length_, bool loop_)
    : name(std::move(name_)), length(length_), loop(loop_) {
    // Written as a negation so that NaN is rejected along with zero and negative lengths.
    if (!(length > 0)) {
        Log::Error("AnimationClip '", name, "': length must be greater than zero, got ", length, "; using 1");
        length = 1;
    }
}

void AnimationClip::SetCurve(std::string_view path, Property property, AnimationCurve curve) {
    for (Binding& b : bindings_)
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    bindings_.push_back(Binding{std::string(path), property, std::move(curve)});
}

void AnimationClip::SetLocalPosition(std::string_view path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    SetCurve(path, Property::PositionX, std::move(x));
    SetCurve(path, Property::PositionY, std::move(y));
    SetCurve(path, Property::PositionZ, std::move(z));
}

void AnimationClip::SetLocalEulerAngles(std::string_view path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    SetCurve(path, Property::EulerX, std::move(x));
    SetCurve(path, Property::EulerY, std::move(y));
    SetCurve(path, Property::EulerZ, std::move(z));
}

void AnimationClip::SetLocalScale(std::string_view path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    SetCurve(path, Property::ScaleX, std::move(x));
    SetCurve(path, Property::ScaleY, std::move(y));
    SetCurve(path, Property::ScaleZ, std::move(z));
}

// Stores on as 1 and off as 0 with stepped tangents, so there is no blend between points. Of two
// points with the same time, AddKey keeps the first.
void AnimationClip::SetActive(std::string_view path, std::initializer_list<std::pair<float, bool>> points) {
    AnimationCurve curve;
    for (const auto& [t, on] : points)
        curve.AddKey(Keyframe{t, on ? 1.0f : 0.0f, AnimationCurve::kStepped, AnimationCurve::kStepped});
    SetCurve(path, Property::Active, std::move(curve));
}

void AnimationClip::AddEvent(float time, std::string operation) {
    if (time < 0 || time > length) {
        Log::Warning("AnimationClip '", name, "': event '", operation, "' at ", time, " s lies outside 0..", length,
                     " s; clamped");
        // In a clip of length 2, an event at 2.5 moves to 2.
        time = std::clamp(time, 0.0f, length);
    }
    // Inserting after equal times keeps simultaneous events in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, AnimationEvent{time, std::move(operation)});
}

// Null when nothing matches. The pointer leads into bindings_, so adding a new binding can
// invalidate it.
const AnimationCurve* AnimationClip::FindCurve(std::string_view path, Property property) const {
    for (const Binding& b : bindings_)
        if (b.path == path && b.property == property) return &b.curve;
    return nullptr;
}

}  // namespace platform
