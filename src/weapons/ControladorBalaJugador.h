#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class TrailRenderer;
class Transform;
}  // namespace platform

namespace game {

// A visible bullet of a blaster's ring. The blaster moves it and decides the hit; this only flashes it into view at
// launch (mesh and trail grow for 1/20 s) and hides it again.
class ControladorBalaJugador final : public platform::ComponentOf<ControladorBalaJugador> {
public:
    // Local scale of balaMesh at the end of the flash.
    static constexpr float kEscalaMaxima = 0.4f;
    // Flash progress per second of game time.
    static constexpr float kVelocidadDestello = 20;

    platform::Ref<platform::Transform> balaMesh;
    platform::Ref<platform::TrailRenderer> trail;
    // Progress of the flash, 0..1.
    float t = 0;
    // Launched and flashing; set by the blaster at launch.
    bool disparada = false;

    void Start() override;
    void Update() override;
    // Called at every launch; the flash is deliberately not restarted by it.
    void ReiniciarBala() {}

private:
    // Sets both trail widths to `multiplicador` times the authored ones.
    void PonerAnchoTrail(float multiplicador);

    // The trail's authored widths, at a multiplier of 1.
    float anchoInicio_ = 0, anchoFin_ = 0;
};

}  // namespace game
