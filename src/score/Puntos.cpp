#include "score/Puntos.h"

namespace game {

void Puntos::Awake() { instance = this; }

void Puntos::PartidaFinalizada(int, bool completado) {
    ++partidasTerminadas;
    if (completado) ++partidasCompletadas;
    puedoContarTiempo = false;
}

void Puntos::ReiniciarPuntos() {
    esferaBonusObtenidas = 0;
    arcosBonusObtenidos = 0;
    dronesDestruidos = 0;
    targetsDestridos = 0;
    tramosCompletados = 0;
}

}  // namespace game
