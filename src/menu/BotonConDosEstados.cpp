/*
 * Records the state and shows the look that matches it while hiding the other; unset looks are
 * skipped.
 */
#include "menu/BotonConDosEstados.h"

#include "platform/core/GameObject.h"

namespace game {

void BotonConDosEstados::CambiarEstadoActual(bool encender) {
    encendido = encender;
    if (botonEncendido) botonEncendido->SetActive(encender);
    if (botonApagado) botonApagado->SetActive(!encender);
}

}  // namespace game
