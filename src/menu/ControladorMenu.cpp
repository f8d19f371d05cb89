#include "menu/ControladorMenu.h"

#include "flow/PlayerVR.h"

namespace game {

void ControladorMenu::Awake() { instance = this; }

void ControladorMenu::Iniciar() {
    PlayerVR* player = PlayerVR::instance;
    if (!player || player->estadoActual == PlayerVR::jugando) return;
    if (player->siguienteNivelACompletar >= player->nivelActual || modoDios) {
        if (player->estadoActual != PlayerVR::enMenu) {
            if (!player->puedoInterrumpirCelebracion) return;
            player->InterrumpirFinDeNivel();
        }
        player->Empezar();
    }
}

void ControladorMenu::ponerNivelTrucado(int nivel) {
    modoDios = true;
    if (PlayerVR* player = PlayerVR::instance) {
        player->nivelActual = nivel;
        player->personalizarSueloYParedSegunNivel();
    }
}

void ControladorMenu::todoMuteadoYa() {}

void ControladorMenu::ponerFXaCero() {}

void ControladorMenu::IniciarAnimacionDesbloqueo() { ++animacionesDesbloqueo; }

}  // namespace game
