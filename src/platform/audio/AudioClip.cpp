/*
 * Stores interleaved samples with their frame count and generates two kinds of mono clip, silence
 * and a looping sine.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

// frames_ is computed before samples is moved away, which holds because it is declared before
// samples_. The division leaves an incomplete last frame out of the count: 9 samples in stereo
// give 4 frames.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(std::max(1, channels)),
      sampleRate_(std::max(1, sampleRate)),
      frames_(samples.size() / static_cast<std::size_t>(std::max(1, channels))),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float lengthSeconds, int sampleRate) {
    auto frames = static_cast<std::size_t>(std::max(0.0f, lengthSeconds) * static_cast<float>(sampleRate));
    return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::vector<float>(frames, 0.0f));
}

std::shared_ptr<AudioClip> AudioClip::TestTone(float seconds, float frequency, int sampleRate) {
    sampleRate = std::max(1, sampleRate);
    float nyquist = 0.5f * static_cast<float>(sampleRate);
    // Written as a negation so that a NaN frequency is replaced too.
    if (!(frequency > 0 && frequency < nyquist)) {
        Log::Warning("AudioClip::TestTone: frequency ", frequency, " Hz is outside (0, ", nyquist,
                     ") Hz; using 440 Hz");
        frequency = std::min(440.0f, 0.5f * nyquist);
    }
    auto frames = static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(sampleRate)));
    std::vector<float> samples(frames);
    if (frames > 0) {
        // Rounding to whole cycles, at least one, can shift the pitch: 0.01 s of 440 Hz at 48000
        // is 480 frames and 4.4 cycles, which become 4, or 400 Hz.
        double cycles = std::max(1.0, std::round(static_cast<double>(frames) * frequency / sampleRate));
        double step = 2.0 * 3.14159265358979323846 * cycles / static_cast<double>(frames);
        for (std::size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(0.5 * std::sin(step * i));
    }
    return std::make_shared<AudioClip>("test tone", 1, sampleRate, std::move(samples));
}

}  // namespace platform
