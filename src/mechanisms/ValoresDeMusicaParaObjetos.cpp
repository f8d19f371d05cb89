/*
 * Publishes itself as the shared music reader in Awake, then refreshes the raw and smoothed levels
 * in Update; the last instance to awake is the one others see.
 */
#include "mechanisms/ValoresDeMusicaParaObjetos.h"

#include "platform/audio/BandLevel.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

namespace game {

void ValoresDeMusicaParaObjetos::Awake() { instance = this; }

void ValoresDeMusicaParaObjetos::Start() { m_level = GetComponent<platform::BandLevel>(); }

void ValoresDeMusicaParaObjetos::Update() {
    nivelDeMusica = m_level ? m_level->level() : 0.0f;
    // A 0.02 s frame closes a tenth of the gap.
    nivelDeMusicaLerp = platform::Mathf::Lerp(nivelDeMusicaLerp, nivelDeMusica, 5 * platform::Time::deltaTime());
}

float ValoresDeMusicaParaObjetos::NivelDeBarra(int i) const {
    if (i < 0 || i >= static_cast<int>(levelsBarras.size()) || !levelsBarras[i]) return 0.0f;
    return levelsBarras[i]->level();
}

}  // namespace game
