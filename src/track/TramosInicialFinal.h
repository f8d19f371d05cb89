#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// The start/end segment. Stand-in: switches between its start and final looks (the final one shows the
// "gameOver" volume); still lacks the robots and the music-driven scenery.
class TramosInicialFinal final : public platform::ComponentOf<TramosInicialFinal> {
public:
    enum EstadosTramo { inicial = 0, final = 1 };

    int estadoTramo = inicial;
    platform::Ref<platform::GameObject> confeti;
    platform::Ref<platform::GameObject> paredAtras;
    // Shown only in the final state.
    platform::Ref<platform::GameObject> objetosFinal;
    // Shown only in the start state (the menu stands here).
    platform::Ref<platform::GameObject> objetosInicial;

    void CambiarEstadoTramo(int estado);
    void ReiniciarRobots() {}
    void ReiniciarRobotsYa() {}
};

}  // namespace game
