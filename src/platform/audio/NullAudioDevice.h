#pragma once
#include "platform/audio/AudioDevice.h"

namespace platform {

// Hears nothing: headless runs, --mute, or no output device. The playheads advance exactly as with sound.
class NullAudioDevice final : public AudioDevice {
public:
    void Submit(const Listener& listener, std::span<const Voice> voices) override {}
    std::string_view description() const override { return "no sound (null device)"; }
    bool silent() const override { return true; }
};

}  // namespace platform
