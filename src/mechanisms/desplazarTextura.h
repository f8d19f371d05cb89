#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshRenderer;
}

namespace game {

// A texture that breathes with the music while the menu is up: "_MainTex" offset and scale follow the main level.
class desplazarTextura final : public platform::ComponentOf<desplazarTextura> {
public:
    // Its own renderer, taken on the first frame.
    platform::Ref<platform::MeshRenderer> rend;

    void Start() override;
    void Update() override;
};

}  // namespace game
