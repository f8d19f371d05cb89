#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

namespace platform {

AudioSystem::AudioSystem(World&) { sources_.reserve(128); }

void AudioSystem::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::OnAudio(World&) {
    double dt = Time::unscaledDeltaTime();
    for (AudioSource* s : sources_) s->Advance(dt);
}

}  // namespace platform
