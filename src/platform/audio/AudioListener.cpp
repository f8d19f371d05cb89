/*
 * Enabling adds this listener to the World's AudioSystem, creating that system if needed;
 * disabling removes it if the system still exists.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace platform {

void AudioListener::OnEnable() { world().GetOrCreate<AudioSystem>().AddListener(*this); }

void AudioListener::OnDisable() {
    if (auto* s = world().Get<AudioSystem>()) s->RemoveListener(*this);
}

}  // namespace platform
