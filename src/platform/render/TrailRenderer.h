#pragma once
#include <array>

#include "platform/core/Types.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

namespace platform {

// A ribbon behind a moving object: its position is recorded every late update (game time) into a fixed ring,
// points older than `time` drop off, and the renderer draws them as a camera-facing strip up to the object.
class TrailRenderer final : public ComponentOf<TrailRenderer, RenderComponent> {
public:
    static constexpr int kCapacity = 256;  // points the ring holds; QualitySettings may allow fewer

    float time = 0.5f;        // seconds a point stays
    float startWidth = 0.1f;  // world units at the object
    float endWidth = 0;       // at the oldest point
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;  // a new point only once the object moved this far from the last one
    bool emitting = true;            // false: no new points, the old ones still expire
    MaterialPtr material;            // null: additive white

    // Recorded points, 0 the oldest.
    int positionCount() const { return ring_.count; }
    Vector3 GetPosition(int index) const { return Point(index).position; }
    float GetPointTime(int index) const { return Point(index).time; }  // game time it was recorded
    void Clear() { ring_.count = 0; }
    // Drops expired points and records `position` at game time `now` when emitting and far enough from the last.
    void Record(const Vector3& position, float now);

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Sample {
        Vector3 position;
        float time;
    };
    // A copy starts empty.
    struct Ring {
        std::array<Sample, kCapacity> samples;
        int first = 0;  // index of the oldest
        int count = 0;
        Ring() = default;
        Ring(const Ring&) {}
        Ring& operator=(const Ring&) { return *this; }
    };
    const Sample& Point(int index) const {
        return ring_.samples[static_cast<std::size_t>((ring_.first + index) % kCapacity)];
    }

    Ring ring_;
};

}  // namespace platform
