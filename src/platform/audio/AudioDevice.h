#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioReverbPreset.h"
#include "platform/core/Types.h"

namespace platform {

class AudioClip;

// Where the sound goes. Each frame the AudioOutputSystem hands the device the listener and every source that
// sounds; the device follows the engine's playheads and never moves them. All calls come from the main thread.
class AudioDevice {
public:
    struct Listener {
        Vector3 position{0, 0, 0};  // world space, engine axes (left-handed, +z forward)
        Quaternion rotation{1, 0, 0, 0};
        AudioReverbPreset reverb = AudioReverbPreset::Off;  // the room of the strongest reverb zone around it
        float reverbWet = 0;                                 // 0..1: how much of that room is heard
    };
    struct Voice {
        std::uint64_t key = 0;  // the same source has the same key in every frame
        std::shared_ptr<const AudioClip> clip;
        double time = 0;  // seconds into the clip where the span of this frame starts
        float gain = 1;   // linear, >= 0
        float pitch = 1;  // >= 0
        bool loop = false;
        bool paused = false;
        bool spatial = false;         // positioned in 3D; otherwise flat, at the listener
        Vector3 position{0, 0, 0};  // world space, engine axes
        float lowPassHz = AudioMixer::kNoLowPassHz;  // its group's muffle; kNoLowPassHz and above is none
        float reverbSend = 1;                         // 0..1 of it that feeds the listener's reverb
    };

    virtual ~AudioDevice() = default;

    // `voices` is every source that plays or is paused this frame; a voice missing from it stops at once.
    virtual void Submit(const Listener& listener, std::span<const Voice> voices) = 0;
    // Which device this is and how it is set up, in one line for the log.
    virtual std::string_view description() const = 0;
    // True when nothing is ever heard (the null device).
    virtual bool silent() const { return false; }

    // For the front ends: the default OpenAL Soft output when `wantSound`; the null device otherwise, or when no
    // output opens. Logs which one it is.
    static std::unique_ptr<AudioDevice> Open(bool wantSound);
};

}  // namespace platform
