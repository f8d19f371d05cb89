#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

// Lays out a module's cube, pyramid and cylinder at random each time the module is switched on, at least
// kSeparacionMinima apart in the floor plane; the arch stays where it was built.
class ControladorObstaculos1 final : public platform::ComponentOf<ControladorObstaculos1> {
public:
    static constexpr float kSeparacionMinima = 7;
    // Half ranges of local x and z for each piece.
    static constexpr float kRangoPiramide = 7, kRangoCubo = 8.61f, kRangoCilindro = 8.95f;
    // A piece stays hidden when its draw in 0..1 exceeds this.
    static constexpr float kUmbralOculto = 0.9f;

    platform::Ref<platform::Transform> cubo, piramide, cilindro, arco;

    void OnEnable() override;
};

}  // namespace game
