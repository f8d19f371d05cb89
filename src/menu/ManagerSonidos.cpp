#include "menu/ManagerSonidos.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

namespace game {

void ManagerSonidos::Awake() { instance = this; }

void ManagerSonidos::SuenaAqui(const platform::Vector3&, int) {}

void ManagerSonidos::PonMusicaDeJuego() {
    tiempoDeInicioDeLaMusica = platform::Time::time();
    if (!audioSourceMusica) return;
    audioSourceMusica->pitch = 1;
    audioSourceMusica->loop = false;
    audioSourceMusica->Play();
    tiempoQueDuraLaMusica = audioSourceMusica->clip ? audioSourceMusica->clip->length() : 0;
}

void ManagerSonidos::PonMusicaMenu() {
    if (audioSourceMusica) audioSourceMusica->pitch = 1;
}

}  // namespace game
