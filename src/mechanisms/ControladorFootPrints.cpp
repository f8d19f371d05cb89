/*
 * Leaves footprints near the head by recycling a fixed set of child objects. Start fills the pool
 * and launches a loop that, after each wait, places one print if the player is moving fast enough.
 * The end-of-run event hides the prints but neither empties the pool nor stops the loop.
 */
#include "mechanisms/ControladorFootPrints.h"

#include <glm/geometric.hpp>

#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

void ControladorFootPrints::Start() {
    indexSiguienteEnElPool = 0;
    poolFootPrtints.clear();
    if (footPrintPrefab && cantidadFootPrints > 0) {
        poolFootPrtints.reserve(static_cast<std::size_t>(cantidadFootPrints));
        for (int i = 0; i < cantidadFootPrints; ++i) {
            platform::GameObject& huella = platform::Instantiate(*footPrintPrefab, &transform());
            huella.transform().setLocalPosition({0, 0, 0});
            huella.transform().setLocalEulerAngles({0, 0, 0});
            huella.SetActive(false);
            poolFootPrtints.emplace_back(&huella.transform());
        }
    }
    player = PlayerVR::instance;
    // Without a player the pool still exists, but neither the loop nor the subscription is set up.
    if (!player) return;
    cabezaJugador = player->cabeza;
    StartSequence(PonerFootPrints());
    player->eventoPartidaFinalizada.Subscribe(this, &ControladorFootPrints::ApagarFootPrints);
}

platform::Sequence ControladorFootPrints::PonerFootPrints() {
    for (;;) {
        if (player && glm::length(player->velocidadJugador) > kVelocidadMinima) ColocarFootPrint();
        co_await platform::WaitForSeconds(esperaParaPoner);
    }
}

// Slots are taken in turn, so the oldest print moves first: with 24 slots and 0.2 s between
// attempts, a print is reused after about 4.8 s of steady movement.
void ControladorFootPrints::ColocarFootPrint() {
    if (poolFootPrtints.empty() || !cabezaJugador) return;
    if (indexSiguienteEnElPool >= static_cast<int>(poolFootPrtints.size())) indexSiguienteEnElPool = 0;
    const platform::Ref<platform::Transform>& huella = poolFootPrtints[static_cast<std::size_t>(indexSiguienteEnElPool)];
    if (huella) {
        const platform::Vector3 c = cabezaJugador->position();
        huella->setPosition({c.x + (pongoDerecha ? kSeparacion : -kSeparacion), kAltura, c.z + kAdelanto});
        huella->gameObject().SetActive(true);
    }
    // Side and slot advance even when this slot's object is gone, so one lost print doesn't hold
    // up the rest.
    pongoDerecha = !pongoDerecha;
    if (++indexSiguienteEnElPool >= cantidadFootPrints) indexSiguienteEnElPool = 0;
}

void ControladorFootPrints::ApagarFootPrints() {
    for (const platform::Ref<platform::Transform>& huella : poolFootPrtints)
        if (huella) huella->gameObject().SetActive(false);
}

}  // namespace game
