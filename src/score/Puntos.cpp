#include "score/Puntos.h"

#include <string>

#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "track/MonedaMultiplicador.h"

namespace game {

void Puntos::Awake() { instance = this; }

void Puntos::Start() {
    rachaBonus = 0;
    ticksSinPuntuar = 0;
    if (PlayerVR::instance) posicionInicial = PlayerVR::instance->transform().position();
}

void Puntos::Update() {
    if (ticksSinPuntuar <= 30) {
        ++ticksSinPuntuar;
        return;
    }
    ticksSinPuntuar = 0;
    if (!PlayerVR::instance) return;
    distanciaRecorrida = glm::distance(posicionInicial, PlayerVR::instance->transform().position());
    tramosCompletados = distanciaRecorrida / 20;
}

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
    distanciaRecorrida = 0;
    rachaBonus = 0;
    tramosCompletados = 0;
}

void Puntos::InstanciarEfectoPuntos(const platform::Vector3& posicion, int puntos) {
    if (!efectoPuntosPrefab) return;
    ++rachaBonus;
    if (ManagerCalidad::instance && ManagerCalidad::instance->calidad == ManagerCalidad::muyBaja) return;
    platform::GameObject& efecto = platform::PrefabPool::Current().Spawn(
        *efectoPuntosPrefab, posicion + transform().up() * 1.6f, platform::Quaternions::Identity());
    // A reused pop-up may still read another amount.
    if (auto* moneda = efecto.GetComponentInChildren<MonedaMultiplicador>())
        if (moneda->cantidadPuntos) moneda->cantidadPuntos->text = "+" + std::to_string(puntos);
}

}  // namespace game
