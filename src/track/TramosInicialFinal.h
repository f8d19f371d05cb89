#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class GameObject;
}

namespace game {

class ControladorRobotCelebracion;

// The segment that is both the start (menu) and the end (celebration) of every run.
class TramosInicialFinal final : public platform::ComponentOf<TramosInicialFinal> {
public:
    enum EstadosTramo { inicial = 0, final = 1 };

    platform::Ref<platform::GameObject> paredAtras;
    platform::Ref<platform::GameObject> menu;
    platform::Ref<platform::GameObject> robots;
    platform::Ref<platform::GameObject> confeti;
    // Holds the "gameOver" trigger that completes the level.
    platform::Ref<platform::GameObject> colliderNielCompletado;
    std::vector<platform::Ref<ControladorRobotCelebracion>> controladoresRobots;
    // Game time before the robots of the last celebration are put away.
    platform::WaitForSeconds espera{4};
    // The pending delayed reset; none when nothing waits.
    platform::SequenceHandle corEsperaReiniciarRobots;
    // EstadosTramo of the last switch.
    int estadoTramo = inicial;

    void Start() override;

    // `final` opens the back wall and shows the robots and the level-complete volume; any other value is `inicial`.
    void CambiarEstadoTramo(int estadoDestino);
    // Puts the robots away 4 s of game time from now, if they are out.
    void ReiniciarRobots();
    // Puts the robots away now, resetting them first when a delayed reset was pending.
    void ReiniciarRobotsYa();

private:
    platform::Sequence EsperaYReiniciaRobots();
    void RestaurarRobots();
};

}  // namespace game
