/*
 * Holds raw pointers to the enabled sources, listeners and reverb zones, which these components
 * add and remove themselves from OnEnable and OnDisable. At each audio stage it advances the
 * playheads, then lets the mixer write its group gains back through SetGroupGain.
 * AudioOutputSystem reads the lists and gains afterwards.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

AudioSystem::AudioSystem(World&) {
    sources_.reserve(128);
    listeners_.reserve(4);
    groupGains_.reserve(8);
    reverbZones_.reserve(16);
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::AddListener(AudioListener& listener) {
    // Removed first, so that adding a listener again moves it to the back, where activeListener
    // looks, without a duplicate.
    std::erase(listeners_, &listener);
    listeners_.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::AddReverbZone(AudioReverbZone& zone) {
    // Unlike a listener, a zone added twice keeps its place, which decides ties between equal
    // weights.
    if (std::find(reverbZones_.begin(), reverbZones_.end(), &zone) == reverbZones_.end())
        reverbZones_.push_back(&zone);
}

void AudioSystem::RemoveReverbZone(AudioReverbZone& zone) { std::erase(reverbZones_, &zone); }

void AudioSystem::SetGroupGain(std::string_view group, float linear) {
    // The negated comparison also rejects NaN. A refused value leaves the group's earlier gain in
    // place.
    if (!(linear >= 0) || std::isinf(linear)) {
        Log::Warning("AudioSystem::SetGroupGain: gain of group \"", group, "\" must be a finite number >= 0, not ",
                     linear);
        return;
    }
    for (auto& [name, gain] : groupGains_)
        if (name == group) {
            gain = linear;
            return;
        }
    groupGains_.emplace_back(std::string(group), linear);
}

float AudioSystem::GroupGain(std::string_view group) const {
    for (const auto& [name, gain] : groupGains_)
        if (name == group) return gain;
    return 1;
}

void AudioSystem::OnAudio(World&) {
    // Unscaled time, so the game's time scale changes neither the playheads nor the mixer's
    // transitions.
    double dt = Time::unscaledDeltaTime();
    for (AudioSource* s : sources_) s->Advance(dt);
    mixer_.Update(dt, *this);
}

}  // namespace platform
