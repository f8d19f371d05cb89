/*
 * Decides at each enabling whether the bonus group shows: 0.7 of the first draws pass, then half
 * of the second, 0.7 × 0.5 = 0.35.
 */
#include "track/ColocarBonus.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace game {

void ColocarBonus::OnEnable() {
    if (!grupoEsferas) grupoEsferas = transform().Find("GrupoBonus");
    if (!grupoEsferas) return;
    bool mostrar = false;
    if (platform::Random::value() > 0.3f) mostrar = platform::Random::value() > 0.5f;
    grupoEsferas->gameObject().SetActive(mostrar);
    if (!mostrar) return;
    // A sphere switched off on its own would stay off when only its parent is shown.
    for (int i = 0; i < grupoEsferas->childCount(); ++i) grupoEsferas->GetChild(i)->gameObject().SetActive(true);
}

}  // namespace game
