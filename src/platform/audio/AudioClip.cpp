#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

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

}  // namespace platform
