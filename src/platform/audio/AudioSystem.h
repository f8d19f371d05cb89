#pragma once
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class AudioSource;

// Advances the playheads of the enabled audio sources at the audio stage of the frame.
class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void OnAudio(World& world) override;
    const std::vector<AudioSource*>& sources() const { return sources_; }

private:
    std::vector<AudioSource*> sources_;
};

}  // namespace platform
