#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class AudioListener;
class AudioReverbZone;
class AudioSource;

// Advances the playheads of the enabled audio sources at the audio stage of the frame, then the mixer; keeps the
// enabled listeners and reverb zones and the gain of each output group. An AudioOutputSystem, when present, runs
// after it.
class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void OnAudio(World& world) override;
    const std::vector<AudioSource*>& sources() const { return sources_; }

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The listener enabled most recently among those still enabled; null when there is none.
    AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    // Linear gain (>= 0) applied to every source whose outputGroup is `group`; a group never set has gain 1.
    // The mixer writes here the gain each group ends up with after its parents.
    void SetGroupGain(std::string_view group, float linear);
    float GroupGain(std::string_view group) const;

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }

    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    const std::vector<AudioReverbZone*>& reverbZones() const { return reverbZones_; }  // enable order

private:
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // enable order
    std::vector<std::pair<std::string, float>> groupGains_;
    std::vector<AudioReverbZone*> reverbZones_;
    AudioMixer mixer_;
};

}  // namespace platform
