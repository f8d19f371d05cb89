#pragma once
#include <cmath>

#include "content/CelebrationRobots.h"
#include "flow/PlayerVR.h"
#include "platform/core/World.h"
#include "track/ControladorRobotCelebracion.h"
#include "track/TramosInicialFinal.h"

namespace game::testing {

// The start/end segment with its pieces and the content's robots, and a player whose head stands at the end spot.
struct EndSegment {
    static constexpr double kFrame = 0.02;

    EndSegment() {
        world.BeginBuild();
        platform::GameObject& p = world.CreateGameObject("Player");
        player = &p.AddComponent<PlayerVR>();
        platform::GameObject& head = world.CreateGameObject("Cabeza", &p.transform());
        head.transform().setLocalPosition({0, 1.7f, -4});
        player->cabeza = &head.transform();
        platform::GameObject& segment = world.CreateGameObject("TramoInicialFinal");
        tramo = &segment.AddComponent<TramosInicialFinal>();
        tramo->paredAtras = &world.CreateGameObject("ParedAtras", &segment.transform());
        tramo->menu = &world.CreateGameObject("Menu", &segment.transform());
        tramo->colliderNielCompletado = &world.CreateGameObject("Volumen", &segment.transform());
        CelebrationRobots::AddToSegment(segment, *tramo);
        world.EndBuild();
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
    ControladorRobotCelebracion& robot(int i) { return *tramo->controladoresRobots[i]; }
    bool robotsShown() const { return tramo->robots->activeSelf(); }
    bool allCelebrating() {
        for (auto& r : tramo->controladoresRobots)
            if (!r->celebrando) return false;
        return true;
    }
    // The ring places the segment in its final state and the player reaches the level-complete volume.
    void CompleteLevel() {
        tramo->CambiarEstadoTramo(TramosInicialFinal::final);
        player->CambiarEstado(PlayerVR::finDeNivel);
    }
    // Completes the level and lets every robot arrive.
    void Celebrate() {
        CompleteLevel();
        for (int i = 0; i < 1000 && !allCelebrating(); ++i) Frames(1);
    }

    platform::World world;
    PlayerVR* player;
    TramosInicialFinal* tramo;
};

}  // namespace game::testing
