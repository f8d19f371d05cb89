#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

// Score and run counters. Stand-in: counts the run's pickups and runs, still lacks the score formula, the
// per-level bests, the menu texts and the pop-ups.
class Puntos final : public platform::ComponentOf<Puntos> {
public:
    static inline platform::Ref<Puntos> instance;

    bool puedoContarTiempo = false;
    int esferaBonusObtenidas = 0;
    float arcosBonusObtenidos = 0;
    int dronesDestruidos = 0;
    int targetsDestridos = 0;
    int tramosCompletados = 0;
    int partidasTerminadas = 0;
    int partidasCompletadas = 0;

    void Awake() override;
    void PartidaFinalizada(int nivel, bool completado);
    void ReiniciarPuntos();
};

}  // namespace game
