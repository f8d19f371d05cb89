#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

// PCM audio: interleaved float samples in [-1, 1].
class AudioClip {
public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
    // A clip of silence that reports `lengthSeconds` (music rendered later keeps its length known).
    static std::shared_ptr<AudioClip> Silent(std::string name, float lengthSeconds, int sampleRate = 48000);
    // A mono sine at half of full scale; it holds whole cycles (the frequency is rounded to fit), so it starts and
    // ends at zero and loops without a click.
    static std::shared_ptr<AudioClip> TestTone(float seconds, float frequency, int sampleRate = 48000);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    std::size_t frames() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::size_t frames_;
    std::vector<float> samples_;
};

}  // namespace platform
