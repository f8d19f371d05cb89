/*
 * Synthesises one note, adding it sample by sample to the caller's mono buffer. The constructor
 * fixes the held length, builds the envelopes on it and works out the decay factors. Render then
 * cuts each request into chunks of at most kControlFrames, runs Control at each step boundary to
 * move the pitch and filter of tones and noise, and hands the chunk to the loop for the
 * instrument's kind. Oscillators, filter, envelopes and t_ carry over between calls, so a note's
 * blocks must be rendered in order.
 */
#include "content/Voice.h"

#include <algorithm>
#include <cmath>

#include "content/SynthMath.h"

namespace game {

namespace {

using Kind = Instrument::Kind;

// Never less than one frame: HeldProgress divides by the held length, and the clamp in HeldFrames
// needs an upper bound of at least 1.
std::int64_t Frames(float seconds, float sampleRate) {
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds * sampleRate));
}

// The held part: percussive sounds last their decay; sustained ones the note's gate.
std::int64_t HeldFrames(const Instrument& in, const NoteEvent& note, float sampleRate) {
    const std::int64_t natural = Frames(in.attack + in.decay, sampleRate);
    switch (in.kind) {
        case Kind::Kick:
        case Kind::Snare: return natural;
        case Kind::Clap: return Frames(0.025f + in.decay, sampleRate);
        case Kind::Noise:
            if (in.swell || in.sustain > 0.0f) return std::max<std::int64_t>(1, note.gate);
            return natural;
        case Kind::Tone:
            if (in.sustain > 0.0f) return std::max<std::int64_t>(1, note.gate);
            // An unsustained tone ends with its gate or its decay, whichever comes first: if
            // natural is 9600 frames, a gate of 4000 holds 4000 and one of 20000 holds 9600.
            return std::clamp<std::int64_t>(note.gate, 1, natural);
    }
    return natural;
}

Envelope MainEnvelope(const Instrument& in, std::int64_t held, float sampleRate) {
    switch (in.kind) {
        case Kind::Kick:
        case Kind::Snare: return Envelope(std::max(in.attack, 0.0008f), in.decay, 0.0f, 0.01f, held, sampleRate);
        case Kind::Clap: return Envelope(0.02f, in.decay, 0.0f, 0.01f, held, sampleRate);
        case Kind::Noise:
            // The attack spans the whole held part, so a swell climbs until the gate ends and only
            // then releases.
            if (in.swell)
                return Envelope(static_cast<float>(held) / sampleRate, 1.0f, 1.0f, in.release, held, sampleRate);
            // Unsustained noise is already 60 dB down when its held part ends: no long release.
            return Envelope(std::max(in.attack, 0.0008f), in.decay, in.sustain,
                            in.sustain > 0.0f ? in.release : std::min(in.release, 0.01f), held, sampleRate);
        case Kind::Tone: break;
    }
    return Envelope(std::max(in.attack, 0.001f), in.decay, in.sustain, in.release, held, sampleRate);
}

}  // namespace

// gate_ must stay declared before envelope_ and body_, because members initialise in declaration
// order and both are built from it.
Voice::Voice(const Instrument& instrument, const NoteEvent& note, float sampleRate)
    : in_(&instrument),
      sampleRate_(sampleRate),
      baseHz_(SynthMath::MidiToHz(note.pitch)),
      gain_(instrument.gain * std::clamp(note.velocity, 0.0f, 1.0f)),
      brightness_(std::clamp(note.brightness, 0.0f, 1.0f)),
      gate_(HeldFrames(instrument, note, sampleRate)),
      envelope_(MainEnvelope(instrument, gate_, sampleRate)),
      body_(0.0008f, std::min(0.09f, 0.5f * instrument.decay), 0.0f, 0.01f, gate_, sampleRate),
      noise_((note.seed * 2654435761u) ^ 0x9E3779B9u) {
    // Zero is a fixed point of the xorshift in Noise, which would then return silence for the
    // whole note.
    if (noise_ == 0) noise_ = 0x6D2B79F5u;
    if (in_->drive > 1.0f) {
        drive_ = in_->drive;
        // Makes an input of 1 come out of Drive as 1 at any drive setting.
        driveNorm_ = 1.0f / SynthMath::SoftClip(drive_);
    }
    dropFactor_ = SynthMath::DecayFactor(in_->pitchDecay, sampleRate);
    clickFactor_ = SynthMath::DecayFactor(0.006f, sampleRate);
    filterEnvStep_ = SynthMath::DecayFactor(in_->filterDecay, sampleRate);
    // Squares the per-sample factor four times (i = 1, 2, 4, 8), giving its 16th power, so one
    // control step decays as far as 16 samples would. A count that is not a power of two would
    // overshoot.
    for (int i = 1; i < kControlFrames; i *= 2) filterEnvStep_ *= filterEnvStep_;
    burstFactor_ = SynthMath::DecayFactor(0.03f, sampleRate);
    // Control skips snares and claps, so their filter is set once here and keeps this cutoff.
    const float fixedCutoff = in_->cutoffHz * SynthMath::Exp2(brightness_ * in_->brightOctaves);
    if (in_->kind == Kind::Snare) filter_.SetResonant(fixedCutoff, in_->resonance, sampleRate);
    if (in_->kind == Kind::Clap) filter_.Set(fixedCutoff, 0.9f - 0.7f * in_->resonance, sampleRate);
    osc1_.SetFrequency(baseHz_, sampleRate);
}

// Capped because t_ runs past gate_ during the release, where glides and sweeps hold their final
// value.
float Voice::HeldProgress() const {
    return std::min(1.0f, static_cast<float>(t_) / static_cast<float>(gate_));
}

void Voice::Control() {
    if (in_->kind != Kind::Tone && in_->kind != Kind::Noise) return;
    const float progress = HeldProgress();
    filterEnv_ = Decayed(filterEnv_ * filterEnvStep_);
    // The offsets add up in octaves: at 500 Hz, one octave from brightness and one from the
    // envelope give 500 x 4 = 2000 Hz.
    float cutoff = in_->cutoffHz * SynthMath::Exp2(brightness_ * in_->brightOctaves +
                                                   in_->filterEnvOctaves * filterEnv_ + in_->sweepOctaves * progress);
    // Stays below half the sample rate: at 48 kHz the ceiling is 21600 Hz.
    cutoff = std::min(cutoff, 0.45f * sampleRate_);
    if (in_->kind == Kind::Noise) {
        // Retunes only once the cutoff is over 0.1% away from the last value set, so slow drifts
        // still add up to a change. The initial cutoff_ of 0 forces the first setting.
        if (std::fabs(cutoff - cutoff_) > 0.001f * cutoff) {
            filter_.SetResonant(cutoff, in_->resonance, sampleRate_);
            cutoff_ = cutoff;
        }
        return;
    }
    // ToneLoop does not filter FM, so tuning the filter for it would be wasted.
    if (in_->wave != Instrument::Wave::Fm && std::fabs(cutoff - cutoff_) > 0.001f * cutoff) {
        filter_.SetResonant(cutoff, in_->resonance, sampleRate_);
        cutoff_ = cutoff;
    }
    float hz = baseHz_;
    if (in_->glideOctaves != 0.0f) hz *= SynthMath::Exp2(in_->glideOctaves * progress);
    if (in_->vibratoCents > 0.0f) {
        lfoPhase_ += 5.5f * static_cast<float>(kControlFrames) / sampleRate_;
        if (lfoPhase_ >= 1.0f) lfoPhase_ -= 1.0f;
        // Vibrato fades in over the first quarter second: 20 cents reach a depth of 10 after 0.125
        // s.
        const float depth = in_->vibratoCents * std::min(1.0f, static_cast<float>(t_) / (0.25f * sampleRate_));
        hz *= SynthMath::Exp2(depth * SynthMath::Sine(lfoPhase_) / 1200.0f);
    }
    // The oscillators move apart by equal ratios, so the pitch stays centred; 10 cents of detune
    // puts them 20 cents apart.
    const float spread = SynthMath::Exp2(in_->detuneCents / 1200.0f);
    osc1_.SetFrequency(hz / spread, sampleRate_);
    osc2_.SetFrequency(hz * spread, sampleRate_);
    sub_.SetFrequency(0.5f * hz, sampleRate_);
    mod_.SetFrequency(hz * in_->fmRatio, sampleRate_);
    fmDepth_ = in_->fmIndex * (0.3f + 0.7f * brightness_) * (0.35f + 0.65f * filterEnv_);
}

void Voice::Render(float* out, int frames) {
    const std::int64_t left = length() - t_;
    if (left <= 0 || frames <= 0) return;
    if (frames > left) frames = static_cast<int>(left);
    int done = 0;
    while (done < frames) {
        // control_ survives between calls, so block size does not shift the control steps: a first
        // block of 20 frames renders 16 and then 4, and the next call starts with the 12 left
        // over.
        if (control_ == 0) {
            Control();
            control_ = kControlFrames;
        }
        const int n = std::min(control_, frames - done);
        switch (in_->kind) {
            case Kind::Kick: RenderKick(out + done, n); break;
            case Kind::Snare: RenderSnare(out + done, n); break;
            case Kind::Clap: RenderClap(out + done, n); break;
            case Kind::Noise: RenderNoise(out + done, n); break;
            case Kind::Tone: RenderTone(out + done, n); break;
        }
        control_ -= n;
        done += n;
        t_ += n;
    }
}

void Voice::RenderKick(float* out, int frames) {
    // Pitch starts pitchDropOctaves above the base and falls linearly in Hz with drop_: for 2
    // octaves extra is 3, giving 4 times the base at drop_ 1 and 2.5 times at 0.5.
    const float extra = SynthMath::Exp2(in_->pitchDropOctaves) - 1.0f;
    for (int i = 0; i < frames; ++i) {
        osc1_.SetFrequency(baseHz_ * (1.0f + extra * drop_), sampleRate_);
        drop_ = Decayed(drop_ * dropFactor_);
        float v = osc1_.Sine() + in_->noiseLevel * click_ * Noise();
        click_ = Decayed(click_ * clickFactor_);
        out[i] += Drive(v) * envelope_.Next() * gain_;
    }
}

void Voice::RenderSnare(float* out, int frames) {
    const float bodyMix = 1.0f - in_->noiseLevel;
    for (int i = 0; i < frames; ++i) {
        osc1_.SetFrequency(baseHz_ * (1.0f + 0.5f * drop_), sampleRate_);
        drop_ = Decayed(drop_ * dropFactor_);
        const auto f = filter_.Process(Noise());
        const float rattle = 0.6f * f.band + 0.4f * f.high;
        // Body and rattle fade on separate envelopes before Drive, so the saturation eases as the
        // hit decays; the kick applies its envelope after Drive.
        const float v = bodyMix * osc1_.Sine() * body_.Next() + in_->noiseLevel * rattle * envelope_.Next();
        out[i] += Drive(v) * gain_;
    }
}

void Voice::RenderClap(float* out, int frames) {
    const auto spacing = static_cast<std::int64_t>(0.011f * sampleRate_);
    const float ramp = 1.0f / (0.0006f * sampleRate_);
    for (int i = 0; i < frames; ++i) {
        const std::int64_t t = t_ + i;
        float burst = 0.0f;
        // Three bursts 11 ms apart, starting at frames 0, 528 and 1056 at 48 kHz; from frame 1584
        // only the tail sounds.
        if (t < 3 * spacing) {
            const std::int64_t local = t % spacing;
            if (local == 0) burst_ = 1.0f;
            burst = burst_ * std::min(1.0f, static_cast<float>(local) * ramp);
            burst_ = Decayed(burst_ * burstFactor_);
        }
        const float tail = envelope_.Next();
        out[i] += 2.0f * filter_.Band(Noise()) * (burst + in_->noiseLevel * tail) * gain_;
    }
}

void Voice::RenderNoise(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        const auto f = filter_.Process(Noise());
        float v = f.low;
        if (in_->filter == Instrument::Filter::Band) v = 2.0f * f.band;
        if (in_->filter == Instrument::Filter::High) v = f.high;
        float level = envelope_.Next();
        // Squaring makes the swell start slowly and rush at the end: a level of 0.5 becomes 0.25.
        if (in_->swell) level *= level;
        out[i] += Drive(v) * level * gain_;
    }
}

void Voice::RenderTone(float* out, int frames) {
    using W = Instrument::Wave;
    // Chosen once per chunk, so the sample loop carries no test for waveform or second oscillator.
    const bool two = in_->detuneCents > 0.0f;
    switch (in_->wave) {
        case W::Saw: two ? ToneLoop<W::Saw, true>(out, frames) : ToneLoop<W::Saw, false>(out, frames); break;
        case W::Square: two ? ToneLoop<W::Square, true>(out, frames) : ToneLoop<W::Square, false>(out, frames); break;
        case W::Fm: two ? ToneLoop<W::Fm, true>(out, frames) : ToneLoop<W::Fm, false>(out, frames); break;
    }
}

template <Instrument::Wave kWave, bool kTwo>
void Voice::ToneLoop(float* out, int frames) {
    // Working copies: `out` could alias members, which would keep them out of registers.
    Oscillator osc1 = osc1_, osc2 = osc2_, sub = sub_, mod = mod_;
    StateVariableFilter filter = filter_;
    Envelope envelope = envelope_;
    // fmDepth can be held constant here because Control runs only between chunks.
    const float subLevel = in_->subLevel, fmDepth = fmDepth_, gain = gain_;
    for (int i = 0; i < frames; ++i) {
        float v;
        if constexpr (kWave == Instrument::Wave::Saw) {
            v = osc1.Saw();
            if constexpr (kTwo) v = 0.5f * (v + osc2.Saw());
        } else if constexpr (kWave == Instrument::Wave::Square) {
            v = osc1.Square();
            if constexpr (kTwo) v = 0.5f * (v + osc2.Square());
        } else {
            const float m = fmDepth * mod.Sine();
            v = osc1.SineShifted(m);
            if constexpr (kTwo) v = 0.5f * (v + osc2.SineShifted(m));
        }
        // Added before the filter, so the low-pass shapes the sub along with the main wave, except
        // in FM.
        if (subLevel > 0.0f) v += subLevel * sub.Sine();
        if constexpr (kWave != Instrument::Wave::Fm) v = filter.Low(v);
        out[i] += Drive(v) * envelope.Next() * gain;
    }
    // Without this write-back every chunk would replay the same phases and envelope levels.
    osc1_ = osc1;
    osc2_ = osc2;
    sub_ = sub;
    mod_ = mod;
    filter_ = filter;
    envelope_ = envelope;
}

}  // namespace game
