/*
 * Animates the score pop-up: OnEnable schedules its return to the pool and turns it to the
 * player's head once, then Update spins the ring and lifts the whole.
 */
#include "track/MonedaMultiplicador.h"

#include "flow/PlayerVR.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

using platform::Vector3;

void MonedaMultiplicador::OnEnable() {
    // Comes before the early return, so the pop-up expires even without a player.
    platform::PrefabPool::Current().Despawn(gameObject(), kSegundosDeVida);
    PlayerVR* player = PlayerVR::instance;
    if (!player || !player->cabeza) return;
    transform().LookAt(*player->cabeza);
    // Only the turn about y is kept, so it stands upright.
    vectorAux = Vector3(0, transform().localEulerAngles().y, 0);
    transform().setLocalEulerAngles(vectorAux);
}

void MonedaMultiplicador::Update() {
    const float dt = platform::Time::deltaTime();
    if (aro) aro->Rotate(Vector3(0, 1, 0), kGradosPorSegundoAro * dt);
    transform().Translate(Vector3(0, kSubidaPorSegundo * dt, 0), platform::Space::World);
}

}  // namespace game
