#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace platform {

class AudioClip;

// Plays a clip. The engine owns the playhead: it advances by real frame time x pitch while playing, with or
// without an output device, so headless runs hear "the same" music as windowed ones.
class AudioSource final : public ComponentOf<AudioSource> {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0;  // below 0.5 plays flat (2D) at the listener; from 0.5 on it is positioned in 3D
    std::string outputGroup = "Master";
    float reverbZoneMix = 1;  // 0..1: how much of it feeds the reverb of the zone the listener is in

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool paused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    void setTime(float seconds);
    double timeAsDouble() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine side: advance the playhead by `realSeconds`.
    void Advance(double realSeconds);

private:
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace platform
