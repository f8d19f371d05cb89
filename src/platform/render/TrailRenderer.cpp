/*
 * Records the object's path into a ring ordered oldest first, so dropping a point only advances
 * `first` and lowers `count`. Expiry runs before the emitting test, which lets a trail that
 * stopped emitting still shrink away.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void TrailRenderer::Record(const Vector3& position, float now) {
    Ring& r = ring_;
    while (r.count > 0 && now - Point(0).time > time) {
        r.first = (r.first + 1) % kCapacity;
        --r.count;
    }
    if (!emitting) return;
    if (r.count > 0 && glm::distance(Point(r.count - 1).position, position) < minVertexDistance) return;
    int limit = std::clamp(QualitySettings::trailPointBudget(), 2, kCapacity);
    // A loop, because the quality level may have dropped since the last point: going from 256 to
    // 64 sheds many at once.
    while (r.count >= limit) {
        r.first = (r.first + 1) % kCapacity;
        --r.count;
    }
    // The slot wraps: first 250 with count 10 writes to 260 % 256 = 4.
    r.samples[static_cast<std::size_t>((r.first + r.count) % kCapacity)] = {position, now};
    ++r.count;
}

void TrailRenderer::LateUpdate() { Record(transform().position(), Time::time()); }

void TrailRenderer::OnEnable() {
    RenderRegistry::Of(world()).Add(*this);
    Clear();  // no streak from wherever the object was when it went away
}

void TrailRenderer::OnDisable() { RenderRegistry::Of(world()).Remove(*this); }

}  // namespace platform
