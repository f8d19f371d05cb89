#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

// The shootable main menu. Stand-in: starting a level with its lock and celebration rules and the debug level
// jump; still lacks the panels, the broken-menu pieces, the settings, the leaderboard and the unlock animation.
class ControladorMenu final : public platform::ComponentOf<ControladorMenu> {
public:
    static inline platform::Ref<ControladorMenu> instance;

    // Set by a debug level jump, never cleared: every level may start.
    bool modoDios = false;
    int animacionesDesbloqueo = 0;

    void Awake() override;
    void Iniciar();
    void ponerNivelTrucado(int nivel);
    void todoMuteadoYa();
    void ponerFXaCero();
    void IniciarAnimacionDesbloqueo();
};

}  // namespace game
