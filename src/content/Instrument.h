#pragma once
#include <cstdint>

namespace game {

// How a voice makes its sound; every field has a meaning for the kinds that read it and is ignored by the others.
struct Instrument {
    enum class Kind : std::uint8_t {
        Kick,   // sine falling in pitch, with a noise click (also toms and booms)
        Snare,  // pitched body plus filtered noise
        Clap,   // three quick noise bursts and a tail
        Noise,  // filtered noise: hats, cymbals, risers, rumbles
        Tone,   // oscillators through a filter: bass, lead, pad, arpeggio, chimes
    };
    enum class Wave : std::uint8_t { Saw, Square, Fm };
    enum class Filter : std::uint8_t { Low, Band, High };

    Kind kind = Kind::Tone;
    Wave wave = Wave::Saw;
    Filter filter = Filter::Low;
    float gain = 1.0f;      // linear, at velocity 1
    float pan = 0.0f;       // -1 left .. 1 right
    float attack = 0.002f;  // seconds
    float decay = 0.3f;     // seconds to fall 60 dB towards `sustain`
    float sustain = 0.0f;   // level while held, 0..1
    float release = 0.05f;  // seconds to fall 60 dB once released
    float cutoffHz = 2000.0f;
    float resonance = 0.1f;         // 0..1
    float filterEnvOctaves = 0.0f;  // cutoff raised at the onset, falling back with `filterDecay`
    float filterDecay = 0.2f;       // seconds
    float brightOctaves = 1.0f;     // cutoff raised per unit of note brightness
    float sweepOctaves = 0.0f;      // cutoff change across the held part (risers rise, rumbles fall)
    float glideOctaves = 0.0f;      // pitch change across the held part (zaps, falls)
    float detuneCents = 0.0f;       // second oscillator this far sharp, the first as far flat; 0: one oscillator
    float subLevel = 0.0f;          // sine an octave below
    float fmRatio = 1.0f;           // modulator frequency / carrier frequency
    float fmIndex = 0.0f;           // phase deviation in cycles at full brightness
    float vibratoCents = 0.0f;      // depth of a 5.5 Hz vibrato that fades in over 0.25 s
    float pitchDropOctaves = 0.0f;  // kick: starts this far above its note
    float pitchDecay = 0.05f;       // kick: seconds for the drop to fall 60 dB
    float noiseLevel = 0.0f;        // kick click, snare rattle, clap tail
    float drive = 1.0f;             // saturation; 1 is clean
    bool swell = false;             // noise: level rises across the held part instead of decaying
    bool ducked = false;            // follows the kick's side-chain dip
    bool ducks = false;             // its onsets dip the ducked voices
    float reverbSend = 0.0f;
    float delaySend = 0.0f;
};

}  // namespace game
