/*
 * Lets floor arrows push the player by writing straight into the shared PlayerVR instance. While a
 * collider on the Player layer stays in the trigger, the arrow rewrites its value and zeroes a
 * tick counter; on exit it zeroes the value and sets the counter to the clearing mark. Sideways
 * arrows use one value and counter, forward and backward arrows another, so one of each can act
 * together. Awake has to run first, since it resolves the layer that both trigger callbacks
 * compare with.
 */
#include "mechanisms/PisandoFlechas.h"

#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace game {

namespace {

// Ticks the forward motion reads as "long off the arrows": the value is cleared at once.
constexpr int kFueraDeLasFlechas = 9999;

bool Standalone() { return Debugs::instance && Debugs::instance->isQuest; }

}  // namespace

float PisandoFlechas::Yaw(DireccionFlechas direccion) {
    switch (direccion) {
        case derecha: return -90;
        case izquierda: return 90;
        case adelante: return -180;
        case atras: return 0;
    }
    // Reached only by a number outside the enum, which then gets the same yaw as atras.
    return 0;
}

// The sign carries the way, positive for derecha and adelante. Standalone values are the larger
// ones throughout, such as 0.5 against 0.07 for adelante.
float PisandoFlechas::Valor(DireccionFlechas direccion, bool standalone) {
    switch (direccion) {
        case derecha: return standalone ? 0.7f : 0.3f;
        case izquierda: return standalone ? -0.7f : -0.3f;
        case adelante: return standalone ? 0.5f : 0.07f;
        case atras: return standalone ? -0.8f : -0.25f;
    }
    return 0;
}

void PisandoFlechas::Awake() { mascaraPlayer = platform::Layers::NameToLayer("Player"); }

void PisandoFlechas::OnTriggerStay(platform::Collider& other) {
    PlayerVR* player = PlayerVR::instance;
    if (!player || other.gameObject().layer != mascaraPlayer) return;
    const float valor = Valor(direccionFlechas, Standalone());
    if (Lateral(direccionFlechas)) {
        player->ticksSinPisarFlechasLaterales = 0;
        player->pisandoFlechasLaterales = valor;
    } else {
        player->ticksSinPisarFlechasVelocidad = 0;
        player->pisandoFlechasVelocidad = valor;
    }
}

void PisandoFlechas::OnTriggerExit(platform::Collider& other) {
    PlayerVR* player = PlayerVR::instance;
    if (!player || other.gameObject().layer != mascaraPlayer) return;
    if (Lateral(direccionFlechas)) {
        // Arrows of the same kind share this pair, so leaving one also clears what an overlapping
        // one wrote, until that one's next stay callback.
        player->ticksSinPisarFlechasLaterales = kFueraDeLasFlechas;
        player->pisandoFlechasLaterales = 0;
    } else {
        player->ticksSinPisarFlechasVelocidad = kFueraDeLasFlechas;
        player->pisandoFlechasVelocidad = 0;
    }
}

void PisandoFlechas::HazQueLasFlechasMirenAmiDireccion() {
    transform().setRotation(platform::Quaternions::Euler({0, Yaw(direccionFlechas), 0}));
}

}  // namespace game
