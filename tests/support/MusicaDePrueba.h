#pragma once
#include <string>
#include <vector>

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game::testing {

// The loudness singleton on an object "Musica", with its main source and `n` band sources (children "Banda<i>"),
// every one held at the level a test sets instead of listening to a track.
struct MusicaDePrueba {
    explicit MusicaDePrueba(platform::World& world, int n = 8) {
        platform::GameObject& m = world.CreateGameObject("Musica");
        principal = &m.AddComponent<platform::BandLevel>();
        valores = &m.AddComponent<ValoresDeMusicaParaObjetos>();
        for (int i = 0; i < n; ++i) {
            auto& banda =
                world.CreateGameObject("Banda" + std::to_string(i), &m.transform()).AddComponent<platform::BandLevel>();
            valores->levelsBarras.emplace_back(&banda);
            bandas.push_back(&banda);
        }
        Nivel(0, 0);
    }
    // The main level and every band's.
    void Nivel(float nivel, float banda) {
        principal->SetOverride(nivel);
        for (auto* b : bandas) b->SetOverride(banda);
    }

    platform::BandLevel* principal = nullptr;
    ValoresDeMusicaParaObjetos* valores = nullptr;
    std::vector<platform::BandLevel*> bandas;
};

}  // namespace game::testing
