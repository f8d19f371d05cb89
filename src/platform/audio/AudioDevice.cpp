/*
 * Tries OpenAL only if sound is wanted and puts the null device in place of a missing one, so the
 * caller gets a non-null pointer.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenALDevice.h"
#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<AudioDevice> AudioDevice::Open(bool wantSound) {
    std::unique_ptr<AudioDevice> device;
    if (wantSound) device = OpenALDevice::OpenDefault();
    if (!device) device = std::make_unique<NullAudioDevice>();
    Log::Info("audio: ", device->description());
    return device;
}

}  // namespace platform
