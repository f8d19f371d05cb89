#pragma once
#include "platform/core/Component.h"

namespace game {

// An arrow painted on the floor, on its trigger volume: while the player's volume stands in it, it holds the
// player's lateral push or speed change that the forward motion blends towards, and it clears it on the way out.
class PisandoFlechas final : public platform::ComponentOf<PisandoFlechas> {
public:
    enum DireccionFlechas : int { derecha = 0, izquierda = 1, adelante = 2, atras = 3 };

    // World yaw of an arrow pointing its way; the arrow's mesh points along its own -z.
    static float Yaw(DireccionFlechas direccion);
    // What an arrow holds while stood on: the lateral push for derecha/izquierda, the speed change otherwise.
    static float Valor(DireccionFlechas direccion, bool standalone);
    static bool Lateral(DireccionFlechas direccion) { return direccion == derecha || direccion == izquierda; }

    // The layer index of "Player", taken at creation.
    int mascaraPlayer = -1;
    DireccionFlechas direccionFlechas = derecha;

    void Awake() override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // Turns the arrow to its direction's yaw, level with the floor.
    void HazQueLasFlechasMirenAmiDireccion();
};

}  // namespace game
