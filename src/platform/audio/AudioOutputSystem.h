#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class AudioSystem;

// Mirrors the listener and every sounding AudioSource onto an output device at the audio stage. The constructor
// makes sure the AudioSystem exists first, and systems run in creation order, so the playheads have already
// advanced when this one reads them.
class AudioOutputSystem final : public WorldSystem {
public:
    // A null `device` means the null device.
    explicit AudioOutputSystem(World& world, std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioOutputSystem() override;

    void OnAudio(World& world) override;
    AudioDevice& device() const { return *device_; }

    // A source with at least this spatial blend is positioned in 3D; below it, it plays flat at the listener.
    static constexpr float kSpatialThreshold = 0.5f;

private:
    AudioSystem* audio_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioDevice::Voice> voices_;  // reused every frame
};

}  // namespace platform
