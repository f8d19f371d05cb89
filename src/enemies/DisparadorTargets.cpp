#include "enemies/DisparadorTargets.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace game {

void DisparadorTargets::Explotar(const platform::Vector3&) {
    if (estoyMuerto) return;
    estoyMuerto = true;
    if (auto* sonido = GetComponent<platform::AudioSource>()) sonido->Play();
}

}  // namespace game
