#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

// Forward motion, steering and slow motion of the rig; sits on the player's object.
class ControladorSinDisco final : public platform::ComponentOf<ControladorSinDisco> {
public:
    bool puedoEmpezar = false;
    float ultimaVezQueAumente = 0;  // game time, seconds
    float velocidadActual = 0;
    float velocidadInicial = 0;
    platform::Ref<platform::Transform> cabeza;
    // Neutral head pose for head-position steering; a sibling of the head.
    platform::Ref<platform::Transform> posicionBase;
    int ticksConTiempoLento = 0;
    float accionFlechasLaterales = 0;
    float accionFlechasVelocidad = 0;
    float movimientoHorizontal = 0;
    float movimientoVertical = 0;
    float lerpInicial = 0;  // start-up ramp 0..1

    void PonerVelocidadInicialSegunNivel(int nivelActual);
    void PonerPosicionBase();
    void Update() override;
};

}  // namespace game
