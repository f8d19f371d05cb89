/*
 * Switches up to two objects on or off as the proximity gate reports; apagaEsto is required, and
 * without it apagaEsto2 is left alone too.
 */
#include "mechanisms/apagameSiEstoyLejos.h"

#include "platform/core/GameObject.h"

namespace game {

void apagameSiEstoyLejos::Start() { situacionDelJugador = desconocido; }

void apagameSiEstoyLejos::Update() {
    if (!apagaEsto) return;
    const float delante = static_cast<float>(aQueDistanciaMeTengoQueEncender) * ProximidadJugador::MultiplicadorDistancia();
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), kLimiteFrames, delante,
                                    kDistanciaDetras, false))
        return;
    const bool enRango = situacionDelJugador == SituacionDelJugador::cerca;
    // Compared first so that SetActive runs only on a change; desconocido counts as out of range.
    if (apagaEsto->activeSelf() != enRango) apagaEsto->SetActive(enRango);
    if (apagaEsto2 && apagaEsto2->activeSelf() != enRango) apagaEsto2->SetActive(enRango);
}

}  // namespace game
