#include "track/TramosInicialFinal.h"

#include "platform/core/GameObject.h"

namespace game {

void TramosInicialFinal::CambiarEstadoTramo(int estado) {
    estadoTramo = estado;
    if (objetosFinal) objetosFinal->SetActive(estado == final);
    if (objetosInicial) objetosInicial->SetActive(estado == inicial);
    if (estado == inicial && paredAtras) paredAtras->SetActive(false);
}

}  // namespace game
