#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace platform {

// Sound through OpenAL Soft. Each sounding source gets an AL source fed from its clip, at its playhead, through a
// short queue of buffers; when the device's position and the engine's playhead part by more than kResyncSeconds
// (a seek, a hitch, a dry queue) the voice restarts at the playhead. AL sources and buffers are pooled. Where
// OpenAL Soft has EFX, a voice goes through its group's low-pass and feeds the reverb of the listener's zone.
class OpenALDevice final : public AudioDevice {
public:
    // The system's default output, with HRTF requested where the device offers it; null when none opens.
    static std::unique_ptr<OpenALDevice> OpenDefault();
    // A device that mixes only inside RenderSamples, hence deterministically; `channels` is 1 or 2. Null when
    // loopback rendering is unavailable, with the reason in `error`.
    static std::unique_ptr<OpenALDevice> CreateLoopback(int sampleRate, int channels, std::string* error = nullptr);
    ~OpenALDevice() override;

    void Submit(const Listener& listener, std::span<const Voice> voices) override;
    std::string_view description() const override;

    // Loopback only: mixes the next `frames` frames into `out` as interleaved floats (frames x channels()).
    void RenderSamples(float* out, int frames);

    bool loopback() const;
    bool hrtf() const;
    // Low-pass filters and reverb are available; without them both are skipped.
    bool efx() const;
    int sampleRate() const;
    int channels() const;  // what RenderSamples writes per frame; 0 for the desktop output
    // AL sources that follow a source right now.
    int activeVoices() const;
    // Restarts of a voice already running because it had drifted or run dry (a voice's first start is not one).
    std::uint64_t resyncCount() const;

    static constexpr int kBufferFrames = 2048;  // clip frames per queued buffer
    static constexpr int kBufferCount = 4;
    static constexpr double kResyncSeconds = 0.075;
    static constexpr float kMinPitch = 0.01f;  // below this the voice holds still; a crawling playhead is caught up

private:
    struct State;
    explicit OpenALDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
