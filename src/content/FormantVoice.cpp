/*
 * Synthesises shouted syllables from a queue of phones. The Vowel, Consonant and Pause builders
 * fill in the targets of a phone, Then queues phones in playing order, and Render walks the queue
 * sample by sample, easing from the previous phone's targets to the current one's. A buzz mixed
 * with noise drives three band-pass filters, and high-passed noise is added beside them. Render
 * works on copies of the queue and the seed, so it leaves the voice unchanged.
 */
#include "content/FormantVoice.h"

#include <algorithm>

#include "content/Oscillator.h"
#include "content/StateVariableFilter.h"
#include "content/SynthMath.h"

namespace game {

namespace {

// Formants move at this many samples per step.
constexpr int kControlFrames = 32;
constexpr float kBandwidths[3] = {70.0f, 100.0f, 150.0f};  // Hz
constexpr float kFormantGains[3] = {1.0f, 0.8f, 0.5f};

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// Letters other than a, e, i and o fall to the last set, which serves as 'u'. `level` sets the
// buzz alone; the breath stays at 0.03.
FormantVoice::Phone FormantVoice::Vowel(char vowel, float seconds, float pitchHz, float level) {
    switch (vowel) {
        case 'a': return {seconds, 730, 1090, 2440, level, 0.03f, 0, pitchHz};
        case 'e': return {seconds, 530, 1840, 2480, level, 0.03f, 0, pitchHz};
        case 'i': return {seconds, 270, 2290, 3010, level, 0.03f, 0, pitchHz};
        case 'o': return {seconds, 570, 840, 2410, level, 0.03f, 0, pitchHz};
        default: return {seconds, 300, 870, 2240, level, 0.03f, 0, pitchHz};
    }
}

// An unlisted letter becomes a pause of the same length, so the timing of what follows holds.
FormantVoice::Phone FormantVoice::Consonant(char consonant, float seconds, float pitchHz) {
    switch (consonant) {
        case 'm': return {seconds, 250, 1100, 2300, 0.45f, 0, 0, pitchHz};
        case 'n': return {seconds, 250, 1400, 2500, 0.45f, 0, 0, pitchHz};
        case 'l': return {seconds, 360, 1300, 2700, 0.7f, 0, 0, pitchHz};
        case 'r': return {seconds, 420, 1300, 1600, 0.7f, 0, 0, pitchHz};
        case 'w': return {seconds, 300, 700, 2200, 0.65f, 0, 0, pitchHz};
        case 'y': return {seconds, 270, 2200, 3000, 0.65f, 0, 0, pitchHz};
        case 'v': return {seconds, 300, 1400, 2400, 0.45f, 0.1f, 0.25f, pitchHz};
        case 'h': return {seconds, 650, 1200, 2500, 0, 0.7f, 0.05f, pitchHz};
        case 's': return {seconds, 400, 1800, 2600, 0, 0.05f, 0.7f, pitchHz};
        case 't': return {seconds, 400, 1800, 2600, 0, 0.2f, 0.9f, pitchHz};
        case 'k': return {seconds, 350, 1800, 2500, 0, 0.8f, 0.3f, pitchHz};
        case 'g': return {seconds, 300, 1800, 2500, 0.35f, 0.6f, 0.1f, pitchHz};
        default: return Pause(seconds, pitchHz);
    }
}

FormantVoice::Phone FormantVoice::Pause(float seconds, float pitchHz) {
    // Silent, yet with mid-range formants, because the neighbouring phones glide to and from these
    // values.
    return {seconds, 500, 1500, 2500, 0, 0, 0, pitchHz};
}

// A seed of 0 becomes 1: the xorshift in Render maps 0 to 0 and would give no noise at all.
FormantVoice::FormantVoice(float sampleRate, float formantScale, std::uint32_t seed)
    : sampleRate_(sampleRate), formantScale_(formantScale), seed_(seed ? seed : 1u) {}

FormantVoice& FormantVoice::Then(const Phone& phone) {
    phones_.push_back(phone);
    return *this;
}

std::vector<float> FormantVoice::Render() const {
    std::vector<float> out;
    if (phones_.empty()) return out;
    std::vector<Phone> phones = phones_;
    // Gives the last phone a silent target to die away into, at its own pitch.
    phones.push_back(Pause(0.06f, phones.back().pitchHz));

    Oscillator glottis;
    Oscillator vibrato;  // read once per control step
    // The vibrato advances once per 32 samples, so its rate is multiplied by 32 to come out at 5.2
    // Hz.
    vibrato.SetFrequency(5.2f * kControlFrames, sampleRate_);
    StateVariableFilter formant[3];
    float formantGain[3] = {0, 0, 0};  // band-pass peak normalised to the formant's weight
    StateVariableFilter hissFilter;
    hissFilter.Set(4500.0f, 1.4f, sampleRate_);
    std::uint32_t noise = seed_;
    auto white = [&noise] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<float>(static_cast<std::int32_t>(noise)) * (1.0f / 2147483648.0f);
    };
    // 1.442695 is 1 / ln 2, which turns the power of two into e^(-2 pi 2500 / rate): a one-pole
    // low-pass at 2500 Hz, with a coefficient near 0.28 at 48000 Hz.
    const float tiltCoefficient = 1.0f - SynthMath::Exp2(-1.442695f * 6.2831853f * 2500.0f / sampleRate_);
    float tilt = 0.0f;    // the glottal buzz, low-passed to a voice's falling spectrum
    float jitter = 0.0f;  // slow random pitch wander, -0.5..0.5

    Phone prev = Pause(0.0f, phones.front().pitchHz);
    int control = 0;
    for (const Phone& p : phones) {
        const auto frames = std::max<std::int64_t>(1, static_cast<std::int64_t>(p.seconds * sampleRate_));
        // Capped at half the phone so that short ones still reach their targets: at 48000 Hz, 0.1
        // s glides over 1680 samples, 0.04 s over 960.
        const float glide = std::min(0.5f * static_cast<float>(frames), 0.035f * sampleRate_);
        for (std::int64_t i = 0; i < frames; ++i) {
            float a = std::min(1.0f, static_cast<float>(i) / glide);
            a = a * a * (3.0f - 2.0f * a);
            // The countdown runs on across phone boundaries, so the filters keep an even 32-sample
            // step.
            if (control == 0) {
                control = kControlFrames;
                const float f[3] = {Lerp(prev.f1, p.f1, a), Lerp(prev.f2, p.f2, a), Lerp(prev.f3, p.f3, a)};
                for (int k = 0; k < 3; ++k) {
                    const float hz = f[k] * formantScale_;
                    // Bandwidth over centre keeps the width fixed in Hz as the formant moves: 70
                    // Hz at 700 Hz gives 0.1.
                    formant[k].Set(hz, kBandwidths[k] / hz, sampleRate_);
                    formantGain[k] = 4.0f * kFormantGains[k] * kBandwidths[k] / hz;
                }
                const float pitch = Lerp(prev.pitchHz, p.pitchHz, static_cast<float>(i) / static_cast<float>(frames));
                jitter += (0.5f * white() - jitter) * 0.2f;
                glottis.SetFrequency(pitch * (1.0f + 0.006f * vibrato.Sine() + 0.01f * jitter), sampleRate_);
            }
            --control;
            const float voiced = Lerp(prev.voiced, p.voiced, a);
            const float breath = Lerp(prev.breath, p.breath, a);
            const float hiss = Lerp(prev.hiss, p.hiss, a);
            tilt += (glottis.Saw() - tilt) * tiltCoefficient;
            const float source = voiced * tilt + breath * 0.5f * white();
            float y = 0.0f;
            for (int k = 0; k < 3; ++k) y += formantGain[k] * formant[k].Band(source);
            y += hiss * 0.3f * hissFilter.High(white());
            out.push_back(y);
        }
        prev = p;
    }
    // Start and end on silence.
    const auto fade = std::min<std::size_t>(out.size() / 2, static_cast<std::size_t>(0.005f * sampleRate_));
    // The ramps are at most half the output each, so they never overlap; g is 0 at i = 0, which
    // silences both end samples.
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
    return out;
}

}  // namespace game
