/*
 * Activates the muzzle variant matching the current quality level and deactivates the others,
 * skipping unset ones.
 */
#include "menu/encenderSegunCalidad.h"

#include "menu/ManagerCalidad.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace game {

void encenderSegunCalidad::PonerMuzzleSegunCalidad() {
    int c = ManagerCalidad::instance ? ManagerCalidad::instance->calidad : ManagerCalidad::ultra;
    // Must follow the order of ManagerCalidad::Calidad, since the index is compared with the
    // level.
    const platform::Ref<platform::GameObject>* variants[] = {&muyBaja, &baja, &normal, &alta, &ultra};
    for (int i = 0; i < 5; ++i) {
        platform::GameObject* v = variants[i]->get();
        if (!v) continue;
        v->SetActive(i == c);
        if (auto* sound = v->GetComponent<platform::AudioSource>()) sound->playOnAwake = true;
    }
}

}  // namespace game
