#include "flow/DisparaParaEmpezar.h"

#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void DisparaParaEmpezar::OnTriggerEnter(platform::Collider& other) {
    // Only from the menu: a stray shot during a run or the death effect must not restart the world under it.
    PlayerVR* player = PlayerVR::instance;
    if (other.gameObject().CompareTag("bala") && player && player->estadoActual == PlayerVR::enMenu) player->Empezar();
}

}  // namespace game
