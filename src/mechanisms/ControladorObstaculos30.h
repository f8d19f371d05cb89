#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class Rigidbody;
class Transform;
}  // namespace platform

namespace game {

// Free bodies (spheres or blocks with dynamic rigid bodies) that drift and are pushed along their own motion every
// 11th frame, harder as the music gets louder; each time the module is switched on they start over.
class ControladorObstaculos30 final : public platform::ComponentOf<ControladorObstaculos30> {
public:
    // Frames between pushes; a push comes on the one after.
    static constexpr int kFramesEntreEmpujes = 10;
    static constexpr float kVelocidadInicial = 0.6f;

    std::vector<platform::Ref<platform::Transform>> esfera;
    // Taken at creation; sized with `esfera` when built so that a copy woken in play allocates nothing.
    std::vector<platform::Vector3> posicionesOriginales;
    std::vector<platform::Ref<platform::Rigidbody>> esferaRb;
    float velocidad = 0;  // newtons of the current push
    bool sinCambioEscala = false;
    int ticksSinEmpujar = 0;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Every body back to its place, at rest, then nudged along its forward axis.
    void ReiniciarTodo();
};

}  // namespace game
