/*
 * Turns each blade at a speed set by its own music band. Start assigns the bands by index and
 * Update reads their levels each frame; a blade without a band gets level 0 and spins at
 * velocidadBaja.
 */
#include "mechanisms/ControladorObstaculos8.h"

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

void ControladorObstaculos8::Start() {
    levelsAEvaluar.resize(TAspas.size());
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    if (!musica || musica->levelsBarras.empty()) return;
    const int bandas = static_cast<int>(musica->levelsBarras.size());
    // Draws are independent, so several blades can share a band.
    for (auto& level : levelsAEvaluar)
        level = musica->levelsBarras[static_cast<std::size_t>(platform::Random::Range(0, bandas - 1))];
}

void ControladorObstaculos8::Update() {
    const float dt = platform::Time::deltaTime();
    for (std::size_t i = 0; i < TAspas.size(); ++i) {
        platform::Transform* aspa = TAspas[i].get();
        if (!aspa) continue;
        const platform::BandLevel* level = i < levelsAEvaluar.size() ? levelsAEvaluar[i].get() : nullptr;
        const float nivel = level ? level->level() : 0.0f;
        // Ten times the level is the blend: 0.025 gives 0.25, which is 80 - 0.25 * 160 = 40
        // degrees per second.
        const float velocidad = platform::Mathf::Lerp(velocidadBaja, velocidadAlta, 10 * nivel);
        aspa->Rotate(platform::Vector3(0, 0, velocidad * dt), platform::Space::Self);
    }
}

}  // namespace game
