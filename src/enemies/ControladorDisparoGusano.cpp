/*
 * Steps a spat piece through flight, sinking and rest once a frame, with its parent as the only
 * signal: gaining one resets it, losing one starts the flight.
 */
#include "enemies/ControladorDisparoGusano.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void ControladorDisparoGusano::Update() {
    platform::Transform& t = transform();
    // Under its worm (at rest, or playing a lost part's end), it is whole.
    if (t.parent()) {
        // Undoes the switch-off made at landing, and only on the first frame back, so later frames
        // leave the collider alone.
        if (estado_ != enElGusano && m_collider) m_collider->setEnabled(true);
        estado_ = enElGusano;
        tiempoVolando_ = 0;
        return;
    }
    const float dt = platform::Time::deltaTime();
    switch (estado_) {
        case enElGusano:
            estado_ = volando;
            tiempoVolando_ = 0;
            // The frame that finds the piece released already counts towards its flight time.
            [[fallthrough]];
        case volando: {
            tiempoVolando_ += dt;
            // Without a body this stays false, and only kVueloMaximo ends the flight.
            const bool lento = m_rigidbody && glm::length(m_rigidbody->velocity()) < kVelocidadDeReposo;
            const bool posado = tiempoVolando_ >= kVueloMinimo && lento && t.position().y < kAlturaDeReposo;
            if (!posado && tiempoVolando_ < kVueloMaximo) return;
            estado_ = hundiendose;
            if (m_collider) m_collider->setEnabled(false);
            // Kinematic, so gravity doesn't add to the steps below.
            if (m_rigidbody) m_rigidbody->isKinematic = true;
            return;
        }
        case hundiendose: {
            platform::Vector3 p = t.position();
            p.y -= kVelocidadHundimiento * dt;
            // From height 1, at 3 units per second, this takes one second.
            if (p.y <= kProfundidad) {
                p.y = kProfundidad;
                estado_ = hundido;
            }
            t.setPosition(p);
            return;
        }
        case hundido: return;
    }
}

}  // namespace game
