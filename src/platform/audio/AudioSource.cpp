/*
 * Keeps the playhead in seconds with two flags: playing_ stays true through a pause, and paused_
 * is set only while playing_ is. The AudioSystem calls Advance on registered sources, so a
 * disabled source stands still.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace platform {

void AudioSource::OnEnable() {
    world().GetOrCreate<AudioSystem>().Register(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
    paused_ = false;
    if (auto* s = world().Get<AudioSystem>()) s->Unregister(*this);
}

void AudioSource::Play() {
    time_ = 0;
    // Without a clip the source stays stopped, and assigning one later does not start it.
    playing_ = clip != nullptr;
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::setTime(float seconds) {
    float len = clip ? clip->length() : 0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(len));
}

void AudioSource::Advance(double realSeconds) {
    if (!playing_ || paused_ || !clip) return;
    time_ += realSeconds * std::max(0.0f, pitch);
    double len = clip->length();
    if (time_ >= len) {
        if (loop && len > 0) {
            // The overshoot is kept so that loops stay in time: a 10 s clip reaching 10.3 goes on
            // at 0.3.
            time_ = std::fmod(time_, len);
        } else {
            time_ = 0;
            playing_ = false;
        }
    }
}

}  // namespace platform
