#include "track/TramosInicialFinal.h"

#include "platform/core/GameObject.h"
#include "track/ControladorRobotCelebracion.h"

namespace game {

namespace {
void SetActive(const platform::Ref<platform::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void TramosInicialFinal::Start() { CambiarEstadoTramo(inicial); }

void TramosInicialFinal::CambiarEstadoTramo(int estadoDestino) {
    if (estadoDestino == final) {
        estadoTramo = final;
        SetActive(paredAtras, false);
        SetActive(menu, true);
        SetActive(robots, true);
        SetActive(colliderNielCompletado, true);
        return;
    }
    // The robots stay as they are: their own reset puts them away.
    estadoTramo = inicial;
    SetActive(paredAtras, true);
    SetActive(menu, true);
    SetActive(colliderNielCompletado, false);
}

void TramosInicialFinal::ReiniciarRobots() {
    // One pending reset is enough: a second start within the wait keeps the first deadline.
    if (!robots || !robots->activeSelf() || corEsperaReiniciarRobots.running()) return;
    corEsperaReiniciarRobots = StartSequence(EsperaYReiniciaRobots());
}

void TramosInicialFinal::ReiniciarRobotsYa() {
    if (!robots || !robots->activeSelf()) return;
    if (corEsperaReiniciarRobots) {
        StopSequence(corEsperaReiniciarRobots);
        RestaurarRobots();
        corEsperaReiniciarRobots = {};
    }
    robots->SetActive(false);
}

platform::Sequence TramosInicialFinal::EsperaYReiniciaRobots() {
    co_await espera;
    RestaurarRobots();
    // One animate stage takes the robots back to rest before they are hidden.
    co_await platform::NextFrame{};
    SetActive(robots, false);
    corEsperaReiniciarRobots = {};
}

void TramosInicialFinal::RestaurarRobots() {
    for (const auto& robot : controladoresRobots)
        if (robot) robot->Restaurar();
}

}  // namespace game
