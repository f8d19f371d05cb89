/*
 * Flashes a launched bullet: Start saves the trail's widths before zeroing them, and Update scales
 * mesh and trail by t while disparada is set, then hides both.
 */
#include "weapons/ControladorBalaJugador.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/TrailRenderer.h"

namespace game {

void ControladorBalaJugador::Start() {
    if (trail) {
        anchoInicio_ = trail->startWidth;
        anchoFin_ = trail->endWidth;
    }
    if (balaMesh) balaMesh->setLocalScale({0, 0, 0});
    PonerAnchoTrail(0);
}

void ControladorBalaJugador::Update() {
    if (!disparada) return;
    if (t < 1) {
        if (balaMesh) balaMesh->setLocalScale(platform::Vector3(kEscalaMaxima) * t);
        PonerAnchoTrail(t);
        // With frames of 0.02 s, t grows by 0.4 a frame: scales 0, 0.16 and 0.32 are shown, then t
        // is 1.2 and the bullet hides.
        t += platform::Time::deltaTime() * kVelocidadDestello;
    } else {
        if (balaMesh) balaMesh->setLocalScale({0, 0, 0});
        PonerAnchoTrail(0);
        t = 0;
        disparada = false;
    }
}

void ControladorBalaJugador::PonerAnchoTrail(float multiplicador) {
    if (!trail) return;
    trail->startWidth = anchoInicio_ * multiplicador;
    trail->endWidth = anchoFin_ * multiplicador;
}

}  // namespace game
