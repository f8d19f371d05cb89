/*
 * Turns component state into one Listener and a list of voices at each audio stage and hands both
 * to the device in a single Submit. The listener's position comes first because it decides which
 * reverb zone is heard. Then each source that has a clip and is playing or paused becomes a voice,
 * with its gain taken from the AudioSystem and its cutoff from the mixer. Both are this frame's
 * values only because the AudioSystem has already run.
 */
#include "platform/audio/AudioOutputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace platform {

namespace {

// The generation fills the high 32 bits, so two handles with the same index but different
// generations get different keys.
std::uint64_t KeyOf(const AudioSource& source) {
    Handle h = source.handle();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

// Where the span that this frame's advance covered began: the device plays that span next.
double SpanStart(const AudioSource& source, double realSeconds) {
    double t = source.timeAsDouble();
    // A paused source did not advance this frame, so nothing is taken back.
    if (!source.isPlaying()) return t;
    t -= realSeconds * std::max(0.0f, source.pitch);
    double length = source.clip->length();
    if (source.loop && length > 0) {
        // fmod keeps the sign of its first argument, hence the added length. In a looping 10 s
        // clip at 0.2 s, after a 0.5 s frame at pitch 1, the start is -0.3, which wraps to 9.7.
        t = std::fmod(t, length);
        if (t < 0) t += length;
        return t;
    }
    return std::clamp(t, 0.0, length);
}

}  // namespace

AudioOutputSystem::AudioOutputSystem(World& world, std::unique_ptr<AudioDevice> device)
    : audio_(&world.GetOrCreate<AudioSystem>()), device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
    voices_.reserve(128);
}

AudioOutputSystem::~AudioOutputSystem() = default;

void AudioOutputSystem::OnAudio(World&) {
    AudioDevice::Listener listener;
    if (AudioListener* l = audio_->activeListener()) {
        listener.position = l->transform().position();
        listener.rotation = l->transform().rotation();
    }
    for (const AudioReverbZone* zone : audio_->reverbZones()) {
        float w = zone->WeightAt(listener.position);
        if (w > listener.reverbWet) {
            listener.reverbWet = w;
            listener.reverb = zone->reverbPreset;
        }
    }
    const AudioMixer& mixer = audio_->mixer();
    double dt = Time::unscaledDeltaTime();
    voices_.clear();
    for (const AudioSource* s : audio_->sources()) {
        // Paused sources stay in the list, marked by v.paused below. A source that was stopped or
        // ran out has neither state and drops out.
        if (!s->clip || !(s->isPlaying() || s->paused())) continue;
        AudioDevice::Voice& v = voices_.emplace_back();
        v.key = KeyOf(*s);
        v.clip = s->clip;
        v.time = SpanStart(*s, dt);
        // A source naming a group the mixer lacks plays through Master, so muting Master silences everything.
        std::string_view group = AudioMixer::HasGroup(s->outputGroup) ? std::string_view(s->outputGroup) : "Master";
        // A negative volume counts as silence; as a factor it would flip the waveform instead.
        v.gain = std::max(0.0f, s->volume) * audio_->GroupGain(group);
        v.pitch = std::max(0.0f, s->pitch);
        v.loop = s->loop;
        v.paused = s->paused();
        v.spatial = s->spatialBlend >= kSpatialThreshold;
        v.position = s->transform().position();
        v.lowPassHz = mixer.lowPassHz(group);
        // The comparison is false for NaN, so NaN gives 0 just as a negative mix does.
        v.reverbSend = s->reverbZoneMix > 0 ? std::min(1.0f, s->reverbZoneMix) : 0.0f;
    }
    device_->Submit(listener, voices_);
}

}  // namespace platform
