#pragma once
#include "platform/audio/AudioReverbPreset.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace platform {

// A room the listener can be in: centred on its transform, fully wet within minDistance, fading linearly with
// distance to dry at maxDistance. When the listener is in several, the one that weighs most is heard (the first
// enabled on a tie). Inert where the output has no EFX reverb, and headless.
class AudioReverbZone final : public ComponentOf<AudioReverbZone> {
public:
    float minDistance = 10;  // metres
    float maxDistance = 15;  // metres
    AudioReverbPreset reverbPreset = AudioReverbPreset::Generic;

    // 0 (outside, or preset Off) .. 1 (within minDistance) for a listener at `position`, world space.
    float WeightAt(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
