#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

namespace game {

// A piece a worm spits. Its worm moves it: it rests under the worm, flies from the mouth at the scene root, and
// goes back at the restore. Once it has landed (slow, low, after a short flight) it stops harming and sinks through
// the floor out of the way, so spent pieces never litter the lanes; back under its worm it harms again.
class ControladorDisparoGusano final : public platform::ComponentOf<ControladorDisparoGusano> {
public:
    enum Estado : int { enElGusano = 0, volando = 1, hundiendose = 2, hundido = 3 };

    // Seconds of flight before a piece can count as landed.
    static constexpr float kVueloMinimo = 0.25f;
    // Slower than this (units per second) with its centre this low over the floor, it has landed.
    static constexpr float kVelocidadDeReposo = 4, kAlturaDeReposo = 1.2f;
    // However it flies, after this many seconds it is spent.
    static constexpr float kVueloMaximo = 4;
    // Units per second it sinks, and the depth under the floor it stops at.
    static constexpr float kVelocidadHundimiento = 3, kProfundidad = -2;

    platform::Ref<platform::Rigidbody> m_rigidbody;
    platform::Ref<platform::Collider> m_collider;

    void Update() override;

    Estado estado() const { return estado_; }

private:
    Estado estado_ = enElGusano;
    float tiempoVolando_ = 0;
};

}  // namespace game
