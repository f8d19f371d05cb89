#pragma once
#include "platform/core/Component.h"

namespace platform {

// The ears of the scene, carried by the head. When several are enabled, the one enabled last hears; disabling
// it hands over to the most recent of those still enabled. Without any, the ears sit at the world origin facing +z.
class AudioListener final : public ComponentOf<AudioListener> {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
