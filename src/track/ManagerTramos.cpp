/*
 * Makes an endless track by moving the rearmost segment to the front as the player advances. Start
 * clones the first segment until the ring is full; Update finds the segment the player is in and
 * calls CambiarTramos on entering one far enough along. That call recycles one segment or, when
 * the music is about to end, places the end piece and stops the recycling until ReiniciarTramos.
 * tTramos and tramos are parallel lists, so a change to one must be matched in the other.
 */
#include "track/ManagerTramos.h"

#include <cmath>
#include <string>

#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerSonidos.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "track/Tramo.h"
#include "track/TramosInicialFinal.h"

namespace game {

using platform::Transform;
using platform::Vector3;

void ManagerTramos::Start() {
    maximaCantidadTramos = (Debugs::instance && Debugs::instance->isQuest) ? 10 : 5;
    const int n = maximaCantidadTramos;
    if (tTramos.empty() || !tTramos[0]) return;
    tTramos.reserve(static_cast<std::size_t>(n));
    tramos.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            Transform& first = *tTramos[0];
            platform::GameObject& copy =
                platform::Instantiate(first.gameObject(), first.position() + Vector3(0, 0, 20.0f * static_cast<float>(i)),
                                      platform::Quaternions::Identity(), &transform());
            // ReiniciarTramos finds the segments again by these names, counted from 1.
            copy.name = "Tramo" + std::to_string(i + 1);
            tTramos.emplace_back(&copy.transform());
        }
        Tramo* t = tTramos[static_cast<std::size_t>(i)]->gameObject().GetComponent<Tramo>();
        tramos.emplace_back(t);
        if (t) {
            t->calcularTramos();
            t->ReiniciarTramo();
        }
    }
    zMax = static_cast<float>(n) * 20.0f;
}

void ManagerTramos::InicializarTramos() {
    for (auto& t : tramos)
        if (t) t->ColocarObstaculos();
}

void ManagerTramos::DimeTramoActual() {
    float z = player->position().z;
    for (std::size_t i = 0; i < tTramos.size(); ++i) {
        // A segment reaches 10 units either side of its position. Exactly on a border, such as z =
        // 30 between 20 and 40, neither matches and the current segment stays.
        if (std::fabs(tTramos[i]->position().z - z) < 10.0f) {
            tTramoActual = tTramos[i];
            tramoActual = tramos[i];
        }
    }
}

void ManagerTramos::Update() {
    if (tramoFinalPuesto || !player || tTramos.empty()) return;
    if (!(player->position().z > 10.0f)) return;
    DimeTramoActual();
    const int n = maximaCantidadTramos;
    // Acts once per segment entered, and only in the front part of the ring. With n = 5 and zMax =
    // 100 the limit is 50, so entering the segment at 60 recycles; zMax becomes 120, the limit 70,
    // and the next turn comes at 80.
    if (tramoAnterior && tTramoActual && tTramoActual.get() != tTramoAnterior.get() &&
        tTramoActual->position().z >= zMax - static_cast<float>((n * 20) / 2)) {
        CambiarTramos();
    }
    tramoAnterior = tramoActual;
    tTramoAnterior = tTramoActual;
}

void ManagerTramos::CambiarTramos() {
    const int n = maximaCantidadTramos;
    ManagerSonidos* sonidos = ManagerSonidos::instance;
    float inicio = sonidos ? sonidos->tiempoDeInicioDeLaMusica : 0;
    float dura = sonidos ? sonidos->tiempoQueDuraLaMusica : 0;
    // True from 19 seconds before the music ends. Without a sound manager both times are 0, so the
    // first call already places the end piece.
    if (!tramoFinalPuesto && (platform::Time::time() - inicio + 19.0f) > dura) {
        if (tramoInicialFinal)
            tramoInicialFinal->setLocalPosition(tTramos[0]->position() + Vector3(0, 0, 20.0f * static_cast<float>(n)));
        if (PlayerVR::instance && PlayerVR::instance->tramoInicial)
            PlayerVR::instance->tramoInicial->CambiarEstadoTramo(TramosInicialFinal::final);
        tramoFinalPuesto = true;
        return;
    }
    // Copied first, because erase destroys the list's own entry.
    platform::Ref<Transform> moved = tTramos[0];
    moved->setPosition(moved->position() + Vector3(0, 0, 20.0f * static_cast<float>(n)));
    zMax += 20.0f;
    tTramos.erase(tTramos.begin());
    tTramos.push_back(moved);
    for (std::size_t i = 0; i < tTramos.size(); ++i) tramos[i] = tTramos[i]->gameObject().GetComponent<Tramo>();
    ++pasosDeReciclaje;
    if (tramos.back()) tramos.back()->ColocarObstaculos();
    eventoTramoReciclado.Invoke(tramos.back().get());
}

void ManagerTramos::ReiniciarTramos() {
    tramoFinalPuesto = false;
    if (ManagerSonidos::instance) ManagerSonidos::instance->tiempoDeInicioDeLaMusica = 0;
    const int n = maximaCantidadTramos;
    for (int i = 0; i < n && i < static_cast<int>(tTramos.size()); ++i) {
        // Recycling has rotated the list, so the starting order is restored by name; an entry
        // whose name is not found stays as it is.
        Transform* t = transform().Find("Tramo" + std::to_string(i + 1));
        if (t) tTramos[static_cast<std::size_t>(i)] = t;
    }
    tramos.clear();
    for (int i = 0; i < n && i < static_cast<int>(tTramos.size()); ++i) {
        Transform& t = *tTramos[static_cast<std::size_t>(i)];
        // Segments go to 20, 40 and so on up to 20 × n, which is the zMax set below.
        t.setPosition(Vector3(0, 0, 20.0f * static_cast<float>(i + 1)));
        Tramo* tramo = t.gameObject().GetComponent<Tramo>();
        tramos.emplace_back(tramo);
        if (tramo) tramo->ReiniciarTramo();
    }
    tramoActual.reset();
    tTramoActual.reset();
    zMax = static_cast<float>(n) * 20.0f;
    if (tramoInicialFinal) tramoInicialFinal->setLocalPosition(Vector3(0, 0, 0));
    if (PlayerVR::instance && PlayerVR::instance->tramoInicial)
        PlayerVR::instance->tramoInicial->CambiarEstadoTramo(TramosInicialFinal::inicial);
}

}  // namespace game
