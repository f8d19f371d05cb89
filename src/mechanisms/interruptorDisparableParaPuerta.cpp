#include "mechanisms/interruptorDisparableParaPuerta.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace game {

void interruptorDisparableParaPuerta::reproduceSonidoActivacion() {
    if (auto* sonido = GetComponent<platform::AudioSource>()) sonido->Play();
}

}  // namespace game
