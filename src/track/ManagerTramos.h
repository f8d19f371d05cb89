#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

class Tramo;

// The ring of N recycled segments, 20 units each along z, kept in order from the rearmost to the foremost.
class ManagerTramos final : public platform::ComponentOf<ManagerTramos> {
public:
    platform::Ref<platform::Transform> tramoInicialFinal;
    platform::Ref<platform::Transform> player;
    platform::Ref<Tramo> tramoActual;
    platform::Ref<platform::Transform> tTramoActual;
    platform::Ref<Tramo> tramoAnterior;
    platform::Ref<platform::Transform> tTramoAnterior;
    // Rearmost first; the scene gives the first entry (Tramo1).
    std::vector<platform::Ref<platform::Transform>> tTramos;
    int maximaCantidadTramos = 4;
    std::vector<platform::Ref<Tramo>> tramos;
    bool tramoFinalPuesto = false;
    // World z of the foremost segment.
    float zMax = 80;
    // Recycling steps done since the game started.
    int pasosDeReciclaje = 0;
    // After each recycling step, with the segment just moved to the front and refilled.
    platform::Event<const Tramo*> eventoTramoReciclado;

    void Start() override;
    void Update() override;
    void InicializarTramos();
    void ReiniciarTramos();
    void DimeTramoActual();
    void CambiarTramos();
};

}  // namespace game
