#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class BandLevel;
class Transform;
}  // namespace platform

namespace game {

// Blades that spin about their own forward axis, each with one band drawn at the first frame: silence turns a
// blade one way at 80 degrees a second, a level of 0.1 or more the other way, and 0.05 holds it still.
class ControladorObstaculos8 final : public platform::ComponentOf<ControladorObstaculos8> {
public:
    // Degrees per second.
    static constexpr float velocidadAlta = -80;
    static constexpr float velocidadBaja = 80;

    std::vector<platform::Ref<platform::Transform>> TAspas;
    // One per blade, drawn on the first frame; sized with TAspas when built so the draw allocates nothing.
    std::vector<platform::Ref<platform::BandLevel>> levelsAEvaluar;

    void Start() override;
    void Update() override;
};

}  // namespace game
