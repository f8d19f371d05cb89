#pragma once
#include <functional>
#include <memory>

#include "platform/core/Component.h"

namespace platform {

class AudioClip;

// Gives the AudioSource on its object a clip that is still being made elsewhere (e.g. synthesised on a worker
// thread): each frame it asks `poll`, and once a clip comes back it is assigned and, with playOnAwake, played.
// Then the component switches itself off.
class PendingClip final : public ComponentOf<PendingClip> {
public:
    std::function<std::shared_ptr<const AudioClip>()> poll;
    void Update() override;
};

}  // namespace platform
