/*
 * Records the child pieces and their local positions in Awake, then reattaches them and puts them
 * back when the player's restore event fires.
 */
#include "track/RestaurarRotura.h"

#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void RestaurarRotura::Awake() {
    Ttrozos.clear();
    posicionesIniciales.clear();
    for (int i = 0; i < transform().childCount(); ++i) {
        platform::Transform* trozo = transform().GetChild(i);
        Ttrozos.emplace_back(trozo);
        posicionesIniciales.push_back(trozo->localPosition());
    }
    if (PlayerVR::instance) PlayerVR::instance->eventoRestaurar.Subscribe(this, &RestaurarRotura::Restaurar);
}

void RestaurarRotura::Restaurar() {
    for (std::size_t i = 0; i < Ttrozos.size(); ++i) {
        platform::Transform* trozo = Ttrozos[i];
        // A null piece is skipped without shifting the index that pairs the rest with
        // posicionesIniciales.
        if (!trozo) continue;
        // Reparenting comes first because the local rotation and position set below are relative
        // to the parent.
        trozo->SetParent(&transform());
        if (auto* cuerpo = trozo->gameObject().GetComponent<platform::Rigidbody>()) cuerpo->isKinematic = true;
        trozo->setLocalRotation(platform::Quaternions::Identity());
        trozo->setLocalPosition(posicionesIniciales[i]);
    }
}

}  // namespace game
