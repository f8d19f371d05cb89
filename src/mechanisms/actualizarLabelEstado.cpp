/*
 * Copies the Puntos string chosen by informacion into the text mesh on its own object.
 */
#include "mechanisms/actualizarLabelEstado.h"

#include "platform/render/TextMesh.h"
#include "score/Puntos.h"

namespace game {

void actualizarLabelEstado::Start() {
    ticksSinActualizar = 0;
    textoDondeColocarElPorcentaje = GetComponent<platform::TextMesh>();
}

void actualizarLabelEstado::Update() {
    // Calls 1 to 19 return here and the 20th goes on.
    if (++ticksSinActualizar < kFramesEntreRefrescos) return;
    // Reset ahead of the null checks, so a missing label or score keeper is looked at again 20
    // frames later.
    ticksSinActualizar = 0;
    const Puntos* puntos = Puntos::instance;
    if (!textoDondeColocarElPorcentaje || !puntos) return;
    switch (informacion) {
        case score: textoDondeColocarElPorcentaje->text = puntos->strScore; break;
        case porcentaje: textoDondeColocarElPorcentaje->text = puntos->strPorcentajeCancion; break;
        case tiempo: textoDondeColocarElPorcentaje->text = puntos->strSegundosRestantes; break;
    }
}

}  // namespace game
