/*
 * Weighs the zone by the listener's distance, and keeps it on the AudioSystem's list while
 * enabled.
 */
#include "platform/audio/AudioReverbZone.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace platform {

float AudioReverbZone::WeightAt(const Vector3& position) const {
    if (reverbPreset == AudioReverbPreset::Off) return 0;
    float d = glm::length(position - transform().position());
    float inner = std::max(0.0f, minDistance);
    // Raised to at least inner; when both are equal, the tests below return before the division by
    // zero. With 10 and 15, a distance of 12 weighs 0.6.
    float outer = std::max(inner, maxDistance);
    if (d <= inner) return 1;
    if (d >= outer) return 0;
    return 1 - (d - inner) / (outer - inner);
}

void AudioReverbZone::OnEnable() { world().GetOrCreate<AudioSystem>().AddReverbZone(*this); }

void AudioReverbZone::OnDisable() {
    if (auto* s = world().Get<AudioSystem>()) s->RemoveReverbZone(*this);
}

}  // namespace platform
