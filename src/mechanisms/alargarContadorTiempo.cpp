/*
 * Plays the arch's sound, banks the remaining countdown as bonus and refills it, for whichever
 * collider enters and on each entry.
 */
#include "mechanisms/alargarContadorTiempo.h"

#include "flow/PlayerVR.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "score/Puntos.h"

namespace game {

void alargarContadorTiempo::Start() { audioSourceMusica = gameObject().GetComponent<platform::AudioSource>(); }

void alargarContadorTiempo::OnTriggerEnter(platform::Collider&) {
    if (audioSourceMusica) audioSourceMusica->Play();
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    // Must precede the refill, which overwrites the remaining time; 7 seconds left add 8.
    if (Puntos::instance) Puntos::instance->arcosBonusObtenidos += player->segundosParaCheckPoint + 1;
    player->segundosParaCheckPoint = kSegundosRecargados;
}

}  // namespace game
