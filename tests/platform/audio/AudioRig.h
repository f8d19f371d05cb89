#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutputSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALDevice.h"
#include "platform/core/World.h"

namespace platform::testing {

// Keeps what the output system handed over in the last frame, for tests that read the device's side.
class RecordingDevice final : public AudioDevice {
public:
    void Submit(const Listener& l, std::span<const Voice> v) override {
        listener = l;
        voices.assign(v.begin(), v.end());
    }
    std::string_view description() const override { return "recording"; }
    bool silent() const override { return true; }

    Listener listener;
    std::vector<Voice> voices;
};

// A World whose sound goes to a null or a loopback device, stepped and rendered in lockstep: after each frame the
// device renders exactly the real time that frame lasted.
class AudioRig {
public:
    enum class Output { Null, Loopback, Recording };
    struct Levels {
        double left = 0, right = 0;  // RMS of each channel
        double loudest() const { return std::max(left, right); }
    };

    static constexpr int kRate = 48000;
    static constexpr double kFrame = 1.0 / 64;  // 750 output frames exactly

    explicit AudioRig(Output output = Output::Loopback) {
        std::unique_ptr<AudioDevice> device;
        if (output == Output::Loopback) {
            auto loopback = OpenALDevice::CreateLoopback(kRate, 2, &whyNot);
            this->loopback = loopback.get();
            device = std::move(loopback);
        } else if (output == Output::Recording) {
            auto r = std::make_unique<RecordingDevice>();
            recording = r.get();
            device = std::move(r);
        }
        world.AddSystem(std::make_unique<AudioOutputSystem>(world, std::move(device)));
        rendered.reserve(static_cast<std::size_t>(kRate) * 2 * 4);
    }

    // Steps `frames` frames of `seconds` each; with a loopback device, `rendered` holds what they sounded like.
    Levels Run(int frames, double seconds = kFrame) {
        rendered.clear();
        for (int i = 0; i < frames; ++i) {
            world.Step(seconds);
            if (!loopback) continue;
            owed_ += seconds * kRate * deviceClock;
            auto n = static_cast<int>(std::floor(owed_ + 0.5));
            owed_ -= n;
            std::size_t at = rendered.size();
            rendered.resize(at + static_cast<std::size_t>(n) * 2);
            loopback->RenderSamples(rendered.data() + at, n);
        }
        return LevelsOf(0, rendered.size() / 2);
    }

    // RMS of each channel over output frames [from, to) of the last Run.
    Levels LevelsOf(std::size_t from, std::size_t to) const {
        Levels l;
        if (to <= from) return l;
        for (std::size_t i = from; i < to; ++i) {
            l.left += double(rendered[2 * i]) * rendered[2 * i];
            l.right += double(rendered[2 * i + 1]) * rendered[2 * i + 1];
        }
        l.left = std::sqrt(l.left / double(to - from));
        l.right = std::sqrt(l.right / double(to - from));
        return l;
    }

    // Amplitude of the `hz` component of `channel` (0 left, 1 right) over output frames [from, to) of the last Run.
    double AmplitudeAt(double hz, std::size_t from, std::size_t to, int channel = 0) const {
        double re = 0, im = 0;
        for (std::size_t i = from; i < to; ++i) {
            double phase = 6.283185307179586 * hz * static_cast<double>(i) / kRate;
            re += rendered[2 * i + channel] * std::cos(phase);
            im += rendered[2 * i + channel] * std::sin(phase);
        }
        return to > from ? 2 * std::sqrt(re * re + im * im) / static_cast<double>(to - from) : 0;
    }

    AudioSource& Source(std::shared_ptr<const AudioClip> clip, const Vector3& position = {0, 0, 0},
                        float spatialBlend = 0) {
        GameObject& go = world.CreateGameObject("Source");
        go.transform().setPosition(position);
        auto& s = go.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        s.spatialBlend = spatialBlend;
        return s;
    }

    AudioListener& Listener(const Vector3& position, float yawDegrees = 0) {
        GameObject& go = world.CreateGameObject("Head");
        go.transform().SetPositionAndRotation(position, glm::angleAxis(glm::radians(yawDegrees), Vector3(0, 1, 0)));
        return go.AddComponent<AudioListener>();
    }

    World world;
    OpenALDevice* loopback = nullptr;
    RecordingDevice* recording = nullptr;
    std::string whyNot;
    std::vector<float> rendered;  // interleaved stereo of the last Run
    double deviceClock = 1;       // the device's rate against the game's clock; a sound card's is never exact

private:
    double owed_ = 0;  // output frames due but not rendered yet, when a frame time is not a whole number of them
};

// An audible level for the half-scale test tone, and one that only rounding noise stays under.
constexpr double kAudible = 0.05;
constexpr double kSilent = 1e-4;

}  // namespace platform::testing
