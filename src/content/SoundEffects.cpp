/*
 * Synthesises the one-shot effects and voice lines as mono samples, with no recordings involved.
 * An effect starts in EffectComposition, which picks a builder; the builder registers instruments
 * on an Effect, plays notes with the ids it gets back and hands over the Composition for
 * TrackRenderer to render. A voice line starts in Line as a chain of vowels, consonants and
 * pauses, and RenderVoice adds reverb, a fade and level scaling to it. Nothing is kept between
 * calls, and seeds are constants or come from the note count, not from a clock.
 */
#include "content/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "content/FormantVoice.h"
#include "content/Reverb.h"
#include "content/SynthRandom.h"
#include "content/TrackRenderer.h"

namespace game {

namespace {

using Kind = Instrument::Kind;
using Wave = Instrument::Wave;
using Filter = Instrument::Filter;

// A short mono composition written in seconds rather than beats.
class Effect {
public:
    // The length is fixed here and Play does not adjust it, so a builder must allow for the gate,
    // release and reverb of its last note. Seconds turn into frames through the sample rate alone;
    // the 120 has no part in where Play puts a note.
    Effect(const char* name, float seconds) : c_(name, 120.0f, SoundEffects::kSampleRate, 1) {
        c_.SetFrames(static_cast<std::int64_t>(seconds * SoundEffects::kSampleRate), false);
        c_.SetMix(0.0f, 1.0f);
    }
    // The returned id belongs to this Effect's composition and is what Play expects. Changing the
    // Instrument is only useful before this call, which is why builders set their extra fields
    // first.
    std::uint8_t Add(const Instrument& in) { return c_.AddInstrument(in); }
    // Times are in seconds from the start of the effect: at = 0.5 gives frame 22050 at 44100 Hz.
    // Notes may overlap, and builders layer sounds by giving several of them the same start.
    void Play(std::uint8_t instrument, float at, float gate, float pitch, float velocity = 1.0f,
              float brightness = 0.5f) {
        NoteEvent n;
        n.start = static_cast<std::int64_t>(at * SoundEffects::kSampleRate);
        // Truncation could turn a very short gate into 0 frames, so at least one is kept.
        n.gate = std::max<std::int64_t>(1, static_cast<std::int64_t>(gate * SoundEffects::kSampleRate));
        n.instrument = instrument;
        n.pitch = pitch;
        n.velocity = velocity;
        n.brightness = brightness;
        // The count is read before the note is added, so the first note gets the base value and
        // later ones each get a different seed, even when all else is equal. The unsigned product
        // may wrap. Inserting a note in the middle of a builder changes the seeds of those after
        // it.
        n.seed = 0xEFFEC700u + static_cast<std::uint32_t>(c_.notes().size()) * 0x9E3779B1u;
        c_.AddNote(n);
    }
    // Moves the composition out, so this must be the last call on an Effect.
    Composition Take() { return std::move(c_); }

private:
    Composition c_;
};

// A struck low sound whose pitch drops by `drop` octaves: 1.5 is a frequency ratio of about 2.8.
// Fields not set here keep the Instrument defaults, as in Hiss and Tone.
Instrument Thud(float drop, float pitchDecay, float decay, float noise, float drive, float gain) {
    Instrument in;
    in.kind = Kind::Kick;
    in.pitchDropOctaves = drop;
    in.pitchDecay = pitchDecay;
    in.decay = decay;
    in.noiseLevel = noise;
    in.drive = drive;
    in.gain = gain;
    return in;
}

// Filtered noise. A negative sweep lowers the cutoff: -3.5 octaves from 3000 Hz leads down to
// about 265 Hz. The brightness range is zeroed, and Explosion widens it again for its debris, the
// one noise layer played with varying brightness.
Instrument Hiss(Filter filter, float cutoffHz, float decay, float sweepOctaves, float gain) {
    Instrument in;
    in.kind = Kind::Noise;
    in.filter = filter;
    in.cutoffHz = cutoffHz;
    in.decay = decay;
    in.sweepOctaves = sweepOctaves;
    in.brightOctaves = 0.0f;
    in.gain = gain;
    return in;
}

// A pitched voice with an envelope. With sustain 0 it dies away by its decay even while the gate
// is open; with a higher sustain it holds until the gate ends and then fades over `release`.
Instrument Tone(Wave wave, float decay, float sustain, float release, float gain) {
    Instrument in;
    in.kind = Kind::Tone;
    in.wave = wave;
    in.decay = decay;
    in.sustain = sustain;
    in.release = release;
    in.gain = gain;
    in.brightOctaves = 0.0f;
    return in;
}

// Thump, rumble and crack start together and form the blast; the debris follows as scattered
// ticks.
Composition Explosion() {
    Effect e("explosion", 1.9f);
    const auto boom = e.Add(Thud(1.5f, 0.15f, 1.3f, 0.5f, 3.0f, 1.0f));
    Instrument rumbleIn = Hiss(Filter::Low, 3000.0f, 1.5f, -3.5f, 0.9f);
    rumbleIn.resonance = 0.15f;
    rumbleIn.drive = 2.0f;
    rumbleIn.reverbSend = 0.3f;
    const auto rumble = e.Add(rumbleIn);
    const auto crack = e.Add(Hiss(Filter::High, 2500.0f, 0.25f, 0.0f, 0.5f));
    Instrument debrisIn = Hiss(Filter::Band, 2500.0f, 0.05f, 0.0f, 0.3f);
    debrisIn.resonance = 0.4f;
    debrisIn.brightOctaves = 1.0f;
    const auto debris = e.Add(debrisIn);
    e.Play(boom, 0.0f, 0.1f, 28.0f);
    e.Play(rumble, 0.0f, 1.5f, 60.0f);
    e.Play(crack, 0.0f, 0.1f, 60.0f, 0.8f);
    // A constant seed keeps the scatter from depending on earlier sounds. Starts lie between 0.08
    // and 0.9 s, clear of the first hit, and the last gate closes by 0.95 s, well inside the 1.9
    // s.
    SynthRandom r(0xB00Bu);
    for (int i = 0; i < 7; ++i) e.Play(debris, r.Range(0.08f, 0.9f), 0.05f, 60.0f, r.Range(0.3f, 0.9f), r.Unit());
    return e.Take();
}

// Two bell notes 0.08 s apart, the second higher and louder, ring over each other. The gate
// matches the 0.5 s decay, so the release does not cut the ring short; the second note ends at
// 0.08 + 0.5 + 0.05 = 0.63 s of 0.75.
Composition Points() {
    Effect e("puntos", 0.75f);
    Instrument bellIn = Tone(Wave::Fm, 0.5f, 0.0f, 0.05f, 0.6f);
    bellIn.fmRatio = 3.5f;
    bellIn.fmIndex = 0.35f;
    bellIn.filterDecay = 0.15f;
    bellIn.delaySend = 0.15f;
    const auto bell = e.Add(bellIn);
    const auto sparkle = e.Add(Hiss(Filter::High, 8000.0f, 0.08f, 0.0f, 0.15f));
    e.Play(bell, 0.0f, 0.5f, 88.0f, 0.8f, 0.8f);
    e.Play(bell, 0.08f, 0.5f, 95.0f, 1.0f, 0.8f);
    e.Play(sparkle, 0.0f, 0.05f, 60.0f);
    return e.Take();
}

// A detuned saw slides down 3.5 octaves over a thump and darkening noise. Its gate and release end
// at 1.3 + 0.3 = 1.6 s, which leaves 0.3 s for the reverb.
Composition Death() {
    Effect e("muerte", 1.9f);
    Instrument fallIn = Tone(Wave::Saw, 0.5f, 0.8f, 0.3f, 0.5f);
    fallIn.detuneCents = 25.0f;
    fallIn.glideOctaves = -3.5f;
    fallIn.cutoffHz = 2500.0f;
    fallIn.vibratoCents = 80.0f;
    fallIn.drive = 2.0f;
    fallIn.reverbSend = 0.25f;
    const auto fall = e.Add(fallIn);
    const auto boom = e.Add(Thud(1.0f, 0.1f, 0.9f, 0.2f, 1.5f, 0.8f));
    const auto noise = e.Add(Hiss(Filter::Low, 4000.0f, 1.2f, -3.0f, 0.35f));
    e.Play(fall, 0.0f, 1.3f, 76.0f);
    e.Play(boom, 0.0f, 0.1f, 31.0f);
    e.Play(noise, 0.0f, 1.2f, 60.0f);
    return e.Take();
}

// The falling square wave carries the shot, while a noise click sharpens its start and a short
// thud gives it weight. Gate plus release take 0.2 s of the 0.35.
Composition DroneShot() {
    Effect e("disparoDron", 0.35f);
    Instrument zapIn = Tone(Wave::Square, 0.2f, 0.9f, 0.08f, 0.6f);
    zapIn.glideOctaves = -2.5f;
    zapIn.cutoffHz = 7000.0f;
    const auto zap = e.Add(zapIn);
    const auto click = e.Add(Hiss(Filter::High, 5000.0f, 0.03f, 0.0f, 0.35f));
    const auto body = e.Add(Thud(1.0f, 0.03f, 0.08f, 0.0f, 1.0f, 0.4f));
    e.Play(zap, 0.0f, 0.12f, 100.0f);
    e.Play(click, 0.0f, 0.03f, 60.0f);
    e.Play(body, 0.0f, 0.05f, 50.0f);
    return e.Take();
}

// Four rising notes lead into a chord at 0.5 s, where bells, pad, crash and kick join the lead.
// The pad lasts longest: 0.5 + 1.5 + 0.8 = 2.8 s, just inside the 2.9.
Composition LevelCompleted() {
    Effect e("nivelCompletado", 2.9f);
    Instrument leadIn = Tone(Wave::Square, 0.4f, 0.7f, 0.3f, 0.35f);
    leadIn.detuneCents = 8.0f;
    leadIn.cutoffHz = 3000.0f;
    leadIn.delaySend = 0.2f;
    leadIn.reverbSend = 0.2f;
    const auto lead = e.Add(leadIn);
    Instrument bellIn = Tone(Wave::Fm, 1.2f, 0.0f, 0.1f, 0.3f);
    bellIn.fmRatio = 3.5f;
    bellIn.fmIndex = 0.4f;
    const auto bell = e.Add(bellIn);
    Instrument padIn = Tone(Wave::Saw, 1.0f, 0.8f, 0.8f, 0.15f);
    padIn.attack = 0.05f;
    padIn.detuneCents = 12.0f;
    padIn.cutoffHz = 1500.0f;
    padIn.reverbSend = 0.4f;
    const auto pad = e.Add(padIn);
    const auto crash = e.Add(Hiss(Filter::High, 4000.0f, 1.5f, 0.0f, 0.3f));
    const auto kick = e.Add(Thud(1.5f, 0.04f, 0.4f, 0.2f, 1.5f, 0.7f));
    const float run[4] = {72.0f, 76.0f, 79.0f, 84.0f};
    // Notes start at 0, 0.12, 0.24 and 0.36 s with 0.11 s gates, so each gate closes before the
    // next note and the last one at 0.47 s, ahead of the chord. Velocity climbs from 0.8 to 0.95.
    for (int i = 0; i < 4; ++i)
        e.Play(lead, 0.12f * static_cast<float>(i), 0.11f, run[i], 0.8f + 0.05f * static_cast<float>(i));
    // Lead and bell share the chord notes; the lowest, 84, is also the last note of the run, so
    // the run lands on the chord.
    for (float p : {84.0f, 88.0f, 91.0f}) {
        e.Play(lead, 0.5f, 1.2f, p, 0.7f);
        e.Play(bell, 0.5f, 1.2f, p, 0.8f, 0.7f);
    }
    // The same chord, each note 24 lower, fills in underneath.
    for (float p : {60.0f, 64.0f, 67.0f}) e.Play(pad, 0.5f, 1.5f, p);
    e.Play(crash, 0.5f, 0.1f, 60.0f, 0.8f);
    e.Play(kick, 0.5f, 0.1f, 31.0f);
    return e.Take();
}

// The FM ratio of 1.414 is not a simple fraction, so the partials fall outside a harmonic series
// and the ring sounds like struck metal rather than a clean note. Detune and a slight downward
// glide unsettle it further.
Composition ShieldHit() {
    Effect e("escudoGolpeado", 0.7f);
    Instrument ringIn = Tone(Wave::Fm, 0.55f, 0.0f, 0.05f, 0.55f);
    ringIn.fmRatio = 1.414f;
    ringIn.fmIndex = 0.9f;
    ringIn.filterDecay = 0.3f;
    ringIn.detuneCents = 30.0f;
    ringIn.glideOctaves = -0.25f;
    ringIn.reverbSend = 0.2f;
    const auto ring = e.Add(ringIn);
    Instrument zapIn = Hiss(Filter::Band, 3500.0f, 0.15f, -1.5f, 0.4f);
    zapIn.resonance = 0.6f;
    const auto zap = e.Add(zapIn);
    const auto thump = e.Add(Thud(0.8f, 0.03f, 0.15f, 0.1f, 1.0f, 0.5f));
    e.Play(ring, 0.0f, 0.55f, 74.0f, 1.0f, 1.0f);
    e.Play(zap, 0.0f, 0.15f, 60.0f);
    e.Play(thump, 0.0f, 0.05f, 40.0f);
    return e.Take();
}

// All three layers start at 0 so that they are heard as one blow. The two noise gates equal their
// decays, and none of the layers uses reverb, which keeps the hit dry.
Composition ObstacleHit() {
    Effect e("obstaculoGolpeado", 0.6f);
    const auto thud = e.Add(Thud(1.2f, 0.04f, 0.3f, 0.4f, 2.5f, 0.9f));
    Instrument crunchIn = Hiss(Filter::Low, 1500.0f, 0.22f, -1.5f, 0.6f);
    crunchIn.drive = 2.0f;
    const auto crunch = e.Add(crunchIn);
    Instrument knockIn = Hiss(Filter::Band, 700.0f, 0.08f, 0.0f, 0.4f);
    knockIn.resonance = 0.5f;
    const auto knock = e.Add(knockIn);
    e.Play(thud, 0.0f, 0.05f, 33.0f);
    e.Play(crunch, 0.0f, 0.22f, 60.0f);
    e.Play(knock, 0.0f, 0.08f, 60.0f);
    return e.Take();
}

// Kept shorter than DroneShot, with a smaller glide and a saw instead of a square, so the two
// shots can be told apart. The zap is over at 0.08 + 0.04 = 0.12 s.
Composition BlasterShot() {
    Effect e("disparoBlaster", 0.22f);
    Instrument zapIn = Tone(Wave::Saw, 0.1f, 0.6f, 0.04f, 0.55f);
    zapIn.glideOctaves = -1.5f;
    zapIn.cutoffHz = 9000.0f;
    zapIn.detuneCents = 15.0f;
    const auto zap = e.Add(zapIn);
    const auto snap = e.Add(Hiss(Filter::High, 6000.0f, 0.025f, 0.0f, 0.4f));
    const auto punch = e.Add(Thud(0.8f, 0.02f, 0.05f, 0.0f, 1.0f, 0.35f));
    e.Play(zap, 0.0f, 0.08f, 96.0f, 1.0f, 0.8f);
    e.Play(snap, 0.0f, 0.02f, 60.0f);
    e.Play(punch, 0.0f, 0.03f, 45.0f);
    return e.Take();
}

// Both layers have decays as short as their gates, 0.03 and 0.015 s, so only a tick remains.
Composition MenuClick() {
    Effect e("clickMenu", 0.12f);
    Instrument tickIn = Tone(Wave::Square, 0.03f, 0.0f, 0.02f, 0.4f);
    tickIn.cutoffHz = 5000.0f;
    const auto tick = e.Add(tickIn);
    const auto snap = e.Add(Hiss(Filter::High, 7000.0f, 0.015f, 0.0f, 0.25f));
    e.Play(tick, 0.0f, 0.03f, 88.0f);
    e.Play(snap, 0.0f, 0.015f, 60.0f);
    return e.Take();
}

// The clank comes first, then three rising bell notes from 0.1 s. Each of the first two gates
// closes just as the next note starts, and the 0.5 s release lets the old note ring on under the
// new one.
Composition Unlock() {
    Effect e("desbloquearCandado", 1.4f);
    const auto clank = e.Add(Thud(0.6f, 0.02f, 0.1f, 0.5f, 1.5f, 0.5f));
    Instrument bellIn = Tone(Wave::Fm, 0.5f, 0.2f, 0.5f, 0.45f);
    bellIn.cutoffHz = 8000.0f;
    const auto bell = e.Add(bellIn);
    e.Play(clank, 0.0f, 0.05f, 50.0f);
    e.Play(bell, 0.1f, 0.2f, 76.0f);
    e.Play(bell, 0.3f, 0.2f, 81.0f);
    e.Play(bell, 0.5f, 0.5f, 88.0f, 1.0f, 0.7f);
    return e.Take();
}

// The whine, falling two octaves, finishes at 0.55 + 0.15 = 0.7 s and the steam's gate at 0.72 s,
// so they fade out nearly together. The clank marks the start.
Composition Overheat() {
    Effect e("recalentado", 0.9f);
    Instrument steamIn = Hiss(Filter::Band, 5000.0f, 0.7f, -1.0f, 0.6f);
    steamIn.resonance = 0.3f;
    const auto steam = e.Add(steamIn);
    Instrument whineIn = Tone(Wave::Square, 0.6f, 0.7f, 0.15f, 0.3f);
    whineIn.glideOctaves = -2.0f;
    whineIn.vibratoCents = 60.0f;
    whineIn.cutoffHz = 4000.0f;
    const auto whine = e.Add(whineIn);
    const auto clank = e.Add(Thud(0.5f, 0.02f, 0.08f, 0.3f, 1.5f, 0.4f));
    e.Play(clank, 0.0f, 0.03f, 48.0f);
    e.Play(whine, 0.0f, 0.55f, 88.0f, 0.8f, 0.6f);
    e.Play(steam, 0.02f, 0.7f, 60.0f);
    return e.Take();
}

// Builds the chain of sounds for a line without rendering it. Segments are spoken in the order of
// the Then calls; each gives a sound, its length in seconds and its pitch, so the melody of the
// line lies in the last numbers.
FormantVoice Line(VoiceLine line) {
    using V = FormantVoice;
    const float sr = static_cast<float>(SoundEffects::kSampleRate);
    switch (line) {
        case VoiceLine::CountdownWarning: {
            V v(sr, 1.0f, 0x5A11u);
            // Says the same word twice, the second time 40 higher: the first vowel goes from 230
            // to 270. One pass lasts 0.56 s including its pause, so the whole warning takes 1.12
            // s.
            for (float lift : {0.0f, 40.0f}) {
                v.Then(V::Vowel('a', 0.14f, 230.0f + lift)).Then(V::Consonant('l', 0.05f, 250.0f + lift));
                v.Then(V::Vowel('e', 0.16f, 285.0f + lift)).Then(V::Consonant('r', 0.05f, 270.0f + lift));
                v.Then(V::Consonant('t', 0.06f, 260.0f + lift)).Then(V::Pause(0.1f, 250.0f + lift));
            }
            return v;
        }
        case VoiceLine::Cheer1: {
            // The pitch rises from 190 to 235 and falls back over a long last vowel.
            V v(sr, 1.0f, 0xC1u);
            v.Then(V::Consonant('y', 0.07f, 190.0f))
                .Then(V::Vowel('e', 0.12f, 235.0f))
                .Then(V::Vowel('a', 0.34f, 190.0f));
            return v;
        }
        case VoiceLine::Cheer2: {
            // The highest of the cheers: it jumps to 380, climbs to 430 after the breath and drops
            // to 300 at the end.
            V v(sr, 1.12f, 0xC2u);
            v.Then(V::Consonant('w', 0.06f, 260.0f))
                .Then(V::Vowel('u', 0.25f, 380.0f))
                .Then(V::Consonant('h', 0.07f, 380.0f));
            v.Then(V::Vowel('u', 0.36f, 430.0f)).Then(V::Vowel('u', 0.12f, 300.0f, 0.6f));
            return v;
        }
        case VoiceLine::Cheer3: {
            V v(sr, 0.95f, 0xC3u);
            v.Then(V::Consonant('g', 0.04f, 150.0f))
                .Then(V::Consonant('r', 0.06f, 165.0f))
                .Then(V::Vowel('e', 0.15f, 205.0f));
            v.Then(V::Vowel('i', 0.18f, 175.0f)).Then(V::Consonant('t', 0.06f, 170.0f));
            return v;
        }
        case VoiceLine::Cheer4: {
            // One gliding shout, up from 170 to 240 and down to 160, with no closing consonant.
            V v(sr, 1.0f, 0xC4u);
            v.Then(V::Consonant('w', 0.07f, 170.0f))
                .Then(V::Vowel('a', 0.2f, 240.0f))
                .Then(V::Vowel('o', 0.14f, 215.0f));
            v.Then(V::Vowel('u', 0.16f, 160.0f));
            return v;
        }
        case VoiceLine::Cheer5: {
            V v(sr, 1.05f, 0xC5u);
            v.Then(V::Vowel('a', 0.16f, 170.0f))
                .Then(V::Consonant('l', 0.06f, 190.0f))
                .Then(V::Consonant('r', 0.05f, 200.0f));
            v.Then(V::Vowel('a', 0.14f, 235.0f))
                .Then(V::Vowel('i', 0.16f, 205.0f))
                .Then(V::Consonant('t', 0.06f, 200.0f));
            return v;
        }
        // Leaves the switch for the code below, which is also where a value outside the enum would
        // end up. RenderVoice therefore checks the number before calling.
        case VoiceLine::GameOver: break;
    }
    // After the first vowel the pitch sinks steadily from 125 to 78, and the final consonant, 0.38
    // s, is the longest segment, so the line winds down.
    V v(sr, 0.9f, 0x6A3Eu);
    v.Then(V::Consonant('g', 0.05f, 120.0f)).Then(V::Vowel('e', 0.17f, 125.0f)).Then(V::Vowel('i', 0.1f, 120.0f));
    v.Then(V::Consonant('m', 0.12f, 115.0f)).Then(V::Pause(0.07f, 112.0f));
    v.Then(V::Vowel('o', 0.21f, 110.0f)).Then(V::Vowel('u', 0.08f, 105.0f)).Then(V::Consonant('v', 0.07f, 100.0f));
    v.Then(V::Vowel('e', 0.13f, 95.0f)).Then(V::Consonant('r', 0.38f, 78.0f));
    return v;
}

}  // namespace

// The switch has no default, so a compiler can warn about an effect that was added to the enum but
// not here. A number cast from outside the enum passes every case and reaches the throw.
Composition SoundEffects::EffectComposition(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Explosion: return Explosion();
        case SoundEffect::Points: return Points();
        case SoundEffect::Death: return Death();
        case SoundEffect::DroneShot: return DroneShot();
        case SoundEffect::LevelCompleted: return LevelCompleted();
        case SoundEffect::ShieldHit: return ShieldHit();
        case SoundEffect::ObstacleHit: return ObstacleHit();
        case SoundEffect::BlasterShot: return BlasterShot();
        case SoundEffect::Overheat: return Overheat();
        case SoundEffect::MenuClick: return MenuClick();
        case SoundEffect::Unlock: return Unlock();
    }
    throw std::out_of_range("SoundEffects: no effect number " + std::to_string(static_cast<int>(effect)));
}

std::vector<float> SoundEffects::RenderEffect(SoundEffect effect) {
    return TrackRenderer::Render(EffectComposition(effect));
}

// Speaks the line dry, adds the room, fades the end and scales the result. The order matters:
// reverb and fade both change the peak, so scaling has to come last.
std::vector<float> SoundEffects::RenderVoice(VoiceLine line) {
    if (static_cast<int>(line) < 0 || static_cast<int>(line) >= kVoiceLineCount)
        throw std::out_of_range("SoundEffects: no voice line number " + std::to_string(static_cast<int>(line)));
    std::vector<float> dry = Line(line).Render();
    // A little room, and its tail, so the voice sits in the same space as the music.
    const auto tail = static_cast<std::size_t>(0.25f * kSampleRate);
    // The tail is 0.25 * 44100 = 11025 samples of extra space after the voice.
    std::vector<float> out(dry.size() + tail, 0.0f);
    Reverb room(static_cast<float>(kSampleRate), 0.8f, 0.4f);
    // Past the end of the voice the room is fed silence, so its echoes ring out into the tail. The
    // reverb carries state from sample to sample and must be run in order.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float x = i < dry.size() ? dry[i] : 0.0f;
        float l, r;
        room.Process(x, l, r);
        // Both reverb outputs are folded into the one channel, quietly, on top of the unchanged
        // voice.
        out[i] = x + 0.12f * (l + r);
    }
    // The fade is never longer than the tail, so it does not touch the voice itself.
    const auto fade = std::min(tail, out.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        // Counts back from the end: the last sample is multiplied by 0, one halfway through the
        // fade by 0.25. The clip thus ends at zero and does not click.
        out[out.size() - 1 - i] *= g * g;
    }
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // Silence has no peak to scale by, and dividing by it would fill the clip with invalid
    // numbers.
    if (peak > 0.0f)
        for (float& v : out) v *= TrackRenderer::kPeak / peak;
    return out;
}

// These strings repeat the names the builders give their compositions, so a rename has to be made
// in both places. An unknown number gets a general name here instead of an exception. The result
// points to a literal and must not be freed.
const char* SoundEffects::NameOf(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Explosion: return "explosion";
        case SoundEffect::Points: return "puntos";
        case SoundEffect::Death: return "muerte";
        case SoundEffect::DroneShot: return "disparoDron";
        case SoundEffect::LevelCompleted: return "nivelCompletado";
        case SoundEffect::ShieldHit: return "escudoGolpeado";
        case SoundEffect::ObstacleHit: return "obstaculoGolpeado";
        case SoundEffect::BlasterShot: return "disparoBlaster";
        case SoundEffect::Overheat: return "recalentado";
        case SoundEffect::MenuClick: return "clickMenu";
        case SoundEffect::Unlock: return "desbloquearCandado";
    }
    return "efecto";
}

// Follows the same rule: an unknown line still gets a name, though RenderVoice would refuse it.
const char* SoundEffects::NameOf(VoiceLine line) {
    switch (line) {
        case VoiceLine::CountdownWarning: return "countdownWarning";
        case VoiceLine::Cheer1: return "cheer1";
        case VoiceLine::Cheer2: return "cheer2";
        case VoiceLine::Cheer3: return "cheer3";
        case VoiceLine::Cheer4: return "cheer4";
        case VoiceLine::Cheer5: return "cheer5";
        case VoiceLine::GameOver: return "gameOver";
    }
    return "voice";
}

}  // namespace game
