#pragma once
#include <cstdint>

#include "content/Envelope.h"
#include "content/Instrument.h"
#include "content/NoteEvent.h"
#include "content/Oscillator.h"
#include "content/StateVariableFilter.h"

namespace game {

// One sounding note. It starts and ends on a zero sample, so notes can begin and stop anywhere without clicks.
class Voice {
public:
    // `instrument` must outlive the voice.
    Voice(const Instrument& instrument, const NoteEvent& note, float sampleRate);

    // Frames from the note's start until it is silent.
    std::int64_t length() const { return envelope_.length(); }
    bool finished() const { return t_ >= length(); }
    // Adds the next `frames` mono samples to `out`; past its length it adds nothing.
    void Render(float* out, int frames);

private:
    // Pitch, vibrato and cutoff move at this many samples per step; a power of two (see filterEnvStep_).
    static constexpr int kControlFrames = 16;

    float Noise() {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return static_cast<float>(static_cast<std::int32_t>(noise_)) * (1.0f / 2147483648.0f);
    }
    // Decaying levels stop at zero instead of sinking into denormals, which are slow on most CPUs.
    static float Decayed(float x) { return x < 1e-7f ? 0.0f : x; }
    float Drive(float x) const { return drive_ > 1.0f ? SynthMath::SoftClip(x * drive_) * driveNorm_ : x; }
    // 0 at the onset, 1 at the end of the held part.
    float HeldProgress() const;
    void Control();

    void RenderKick(float* out, int frames);
    void RenderSnare(float* out, int frames);
    void RenderClap(float* out, int frames);
    void RenderNoise(float* out, int frames);
    void RenderTone(float* out, int frames);
    template <Instrument::Wave kWave, bool kTwo>
    void ToneLoop(float* out, int frames);

    const Instrument* in_;
    float sampleRate_;
    float baseHz_;
    float gain_;
    float brightness_;
    std::int64_t gate_;
    std::int64_t t_ = 0;
    int control_ = 0;
    Envelope envelope_;
    Envelope body_;  // snare: the pitched body
    Oscillator osc1_, osc2_, sub_, mod_;
    StateVariableFilter filter_;
    float drop_ = 1.0f;  // kick pitch drop, falling to 0
    float dropFactor_ = 1.0f;
    float click_ = 1.0f;  // kick click level, falling to 0
    float clickFactor_ = 1.0f;
    float filterEnv_ = 1.0f;      // falls from 1 with the filter decay
    float filterEnvStep_ = 1.0f;  // its factor per control step
    float burst_ = 0.0f;          // clap burst level
    float burstFactor_ = 1.0f;
    float lfoPhase_ = 0.0f;  // cycles
    float fmDepth_ = 0.0f;   // cycles, at the current control step
    float cutoff_ = 0.0f;    // Hz the filter is set to; 0 before the first control step
    float drive_ = 1.0f;
    float driveNorm_ = 1.0f;
    std::uint32_t noise_;
};

}  // namespace game
