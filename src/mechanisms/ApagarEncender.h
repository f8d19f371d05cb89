#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshRenderer;
}

namespace game {

// A blinking light: its renderer changes between on and off every 52 frames.
class ApagarEncender final : public platform::ComponentOf<ApagarEncender> {
public:
    // The count runs 0..kFramesEncendido, and the frame after that toggles.
    static constexpr int kFramesEncendido = 50;

    platform::Ref<platform::MeshRenderer> meshR;
    int ticks = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game
