#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/AnimationEvent.h"

namespace platform {

// Keyframed local transforms and active flags of an object and its descendants, plus timed events. A clip is
// immutable once an AnimatorController holds it.
class AnimationClip {
public:
    enum class Property : std::uint8_t {
        PositionX, PositionY, PositionZ,
        EulerX, EulerY, EulerZ,  // local Euler angles in degrees
        ScaleX, ScaleY, ScaleZ,
        Active,  // activeSelf of the object: a value of 0.5 or more is active; read as a step
    };
    static constexpr int kPropertyCount = 10;

    // One animated value: `path` is a Transform::Find path from the animator's object, "" for the object itself.
    struct Binding {
        std::string path;
        Property property;
        AnimationCurve curve;
    };

    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop = false);

    std::string name;
    float length = 1;  // seconds, > 0
    bool loop = false;

    // Sets (or replaces) the curve of one property of the object at `path`.
    void SetCurve(std::string_view path, Property property, AnimationCurve curve);
    void SetLocalPosition(std::string_view path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
    void SetLocalEulerAngles(std::string_view path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
    void SetLocalScale(std::string_view path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
    // (time, active) points, each held until the next.
    void SetActive(std::string_view path, std::initializer_list<std::pair<float, bool>> points);

    // Events are kept in time order; a time outside [0, length] is clamped into it.
    void AddEvent(float time, std::string operation);

    const std::vector<Binding>& bindings() const { return bindings_; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    const AnimationCurve* FindCurve(std::string_view path, Property property) const;

private:
    std::vector<Binding> bindings_;
    std::vector<AnimationEvent> events_;
};

}  // namespace platform
