#include "flow/DisparaParaEmpezar.h"

#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void DisparaParaEmpezar::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject().CompareTag("bala") && PlayerVR::instance) PlayerVR::instance->Empezar();
}

}  // namespace game
