#pragma once
#include <deque>
#include <utility>
#include <vector>

#include "platform/physics/Physics.h"

namespace game::testing {

// The player's volume at rig position (x, z) meets something solid: spheres stacked over knee to head height.
inline bool ChocaElJugador(float x, float z) {
    for (float y : {0.7f, 1.15f, 1.6f})
        if (platform::Physics::CheckSphere({x, y, z}, 0.3f, platform::kDefaultRaycastLayers,
                                           platform::QueryTriggerInteraction::Ignore))
            return true;
    return false;
}

// Whether a player sliding sideways at a standstill and running forward over lanes x = -8..8 gets from one end of
// the segment at the origin to the other past whatever is solid now: breadth-first over a quarter-unit grid.
inline bool SeCruzaElTramo() {
    platform::Physics::SyncTransforms();
    constexpr float paso = 0.25f;
    constexpr int columnas = 65, filas = 89;  // x -8..8, z -11..11
    std::vector<bool> libre(columnas * filas), visto(columnas * filas, false);
    for (int i = 0; i < columnas; ++i)
        for (int j = 0; j < filas; ++j) libre[j * columnas + i] = !ChocaElJugador(-8 + paso * i, -11 + paso * j);
    std::deque<int> cola;
    for (int i = 0; i < columnas; ++i)
        if (libre[i]) {
            visto[i] = true;
            cola.push_back(i);
        }
    while (!cola.empty()) {
        const int c = cola.front();
        cola.pop_front();
        const int i = c % columnas, j = c / columnas;
        if (j == filas - 1) return true;
        for (const auto& [di, dj] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
            const int ni = i + di, nj = j + dj;
            if (ni < 0 || ni >= columnas || nj >= filas) continue;
            const int n = nj * columnas + ni;
            if (libre[n] && !visto[n]) {
                visto[n] = true;
                cola.push_back(n);
            }
        }
    }
    return false;
}

}  // namespace game::testing
