#include "menu/BotonMenu.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace game {

void BotonMenu::DisparoEnBoton(bool) {
    if (auto* sonido = GetComponent<platform::AudioSource>()) sonido->Play();
}

}  // namespace game
