#include "platform/audio/PendingClip.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace platform {

void PendingClip::Update() {
    auto* source = gameObject().GetComponent<AudioSource>();
    if (!source || !poll) {
        setEnabled(false);
        return;
    }
    // Someone else gave the source a clip meanwhile: that one wins.
    if (source->clip) {
        setEnabled(false);
        return;
    }
    if (auto clip = poll()) {
        source->clip = std::move(clip);
        if (source->playOnAwake) source->Play();
        setEnabled(false);
    }
}

}  // namespace platform
