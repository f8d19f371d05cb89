#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class GameObject;
}

namespace game {

// Score and run counters. Stand-in: counts the run's pickups, runs and distance and spawns the score pop-up;
// still lacks the score formula, the per-level bests, the menu texts and the voices.
class Puntos final : public platform::ComponentOf<Puntos> {
public:
    static inline platform::Ref<Puntos> instance;

    // The floating score pop-up; a MonedaMultiplicador in it shows the points.
    platform::Ref<platform::GameObject> efectoPuntosPrefab;
    bool puedoContarTiempo = false;
    int esferaBonusObtenidas = 0;
    float arcosBonusObtenidos = 0;
    int dronesDestruidos = 0;
    int targetsDestridos = 0;
    platform::Vector3 posicionInicial{0, 0, 0};
    float distanciaRecorrida = 0;
    // Segments of 20 units completed in this run; a difficulty input of enemy placement and doors.
    float tramosCompletados = 0;
    int rachaBonus = 0;
    // Frames into the 32-frame cycle.
    int ticksSinPuntuar = 0;
    int partidasTerminadas = 0;
    int partidasCompletadas = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void PartidaFinalizada(int nivel, bool completado);
    void ReiniciarPuntos();
    void InstanciarEfectoPuntos(const platform::Vector3& posicion, int puntos);
};

}  // namespace game
