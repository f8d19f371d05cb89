/*
 * Shows one of three pads, drawn at random, and hides the other two. OnEnable, Start and the
 * player's restore event each make a new draw.
 */
#include "mechanisms/sorteaQueInterruptorMeAbre.h"

#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace game {

namespace {
void Activar(platform::GameObject* go, bool activo) {
    if (go) go->SetActive(activo);
}
}  // namespace

void sorteaQueInterruptorMeAbre::OnEnable() { RefrescarNivel(); }

void sorteaQueInterruptorMeAbre::Start() {
    if (PlayerVR* player = PlayerVR::instance)
        player->eventoRestaurar.Subscribe(this, &sorteaQueInterruptorMeAbre::RefrescarNivel);
    RefrescarNivel();
}

void sorteaQueInterruptorMeAbre::RefrescarNivel() { MostrarSorteo(platform::Random::Range(1, 3)); }

// Draw 1 needs neither extra cable, draw 2 shows cable6, and draw 3 shows both cable6 and cable7.
void sorteaQueInterruptorMeAbre::MostrarSorteo(int k) {
    Activar(interruptorDerecha.get(), k == 1);
    Activar(interruptorCentro.get(), k == 2);
    Activar(interruptorIzquierda.get(), k == 3);
    Activar(cable7.get(), k == 3);
    Activar(cable6.get(), k == 2 || k == 3);
}

}  // namespace game
