/*
 * Drives a two-leaf door through the PasoHojasPuerta helpers. Awake finds the leaves, enabling the
 * door resets and closes them, and Update steps them according to puertaAbierta once the stillness
 * test and the proximity gate let it through.
 */
#include "mechanisms/abrirPuertaSiMeAcerco.h"

#include "mechanisms/PasoHojasPuerta.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {

void abrirPuertaSiMeAcerco::Awake() {
    situacionDelJugador = desconocido;
    sndPuerta = GetComponent<platform::AudioSource>();
    const platform::Transform* puerta = transform().parent();
    // With no parent or too few children the missing leaves become null, and are handed to the
    // helpers that way.
    const int hijos = puerta ? puerta->childCount() : 0;
    puertaDerecha = hijos > 0 ? &puerta->GetChild(0)->gameObject() : nullptr;
    puertaIzquierda = hijos > 1 ? &puerta->GetChild(1)->gameObject() : nullptr;
}

void abrirPuertaSiMeAcerco::OnEnable() { RefrescarNivel(); }

void abrirPuertaSiMeAcerco::RefrescarNivel() {
    primerCambio = true;
    puertaAbierta = false;
    PasoHojasPuerta::Cerrar(puertaDerecha.get(), puertaIzquierda.get());
}

void abrirPuertaSiMeAcerco::Update() {
    // Comes before the gate, so a resting door skips the distance test and its frame counter
    // stands still.
    if (PasoHojasPuerta::Quieta(puertaAbierta, ultimoEstadoValidado, puertaDerecha.get())) return;
    const bool conDianas = !dianasQueTengoQueRomperParaQueSeAbra.empty();
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), kLimiteFrames,
                                    conDianas ? kDistanciaDelanteConDianas : kDistanciaDelante, kDistanciaDetras,
                                    false))
        return;
    if (conDianas) {
        // Leaves before Paso, so setting puertaAbierta does not move this door; null entries count
        // as well, since the list is only tested for being empty.
        primerCambio = false;
        return;
    }
    PasoHojasPuerta::Paso(puertaAbierta, ultimoEstadoValidado, primerCambio, sndPuerta.get(), puertaDerecha.get(),
                          puertaIzquierda.get(), PasoHojasPuerta::kPasoProximidad);
}

}  // namespace game
