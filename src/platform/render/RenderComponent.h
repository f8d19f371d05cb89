#pragma once
#include "platform/core/Component.h"

namespace platform {

// Base of the components the renderer draws or reads: while enabled and active they are listed in the World's
// RenderRegistry, so a frame never searches the scene for them.
class RenderComponent : public Component {
protected:
    RenderComponent() = default;
    // A copy starts unlisted; its own OnEnable lists it.
    RenderComponent(const RenderComponent& original) : Component(original) {}

private:
    friend class RenderRegistry;
    int renderSlot_ = -1;  // index in the registry's list of this type, -1 when not listed
};

}  // namespace platform
