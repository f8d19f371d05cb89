#pragma once

namespace game {

// The layers the game's content adds to the engine's named ones, and which of them never meet.
struct CapasDelJuego {
    // "Ignore Raycast": volumes the player passes through (time arches, bonus spheres, the level's end), which
    // shots, drone rays, debris and the player's bullets go through too.
    static constexpr int kVolumenesDePaso = 2;
    // The blasters' visible bullets: they reach start volumes and nothing that could hurt the player.
    static constexpr int kBalas = 10;
    // Debris of broken enemies: it tumbles on the track and through the player.
    static constexpr int kPiezas = 11;
    // Enemy shots: they meet the player and the track, not the player's bullets or debris.
    static constexpr int kDisparosEnemigos = 12;
    // "Fotos": the stages of the level pictures, seen only by their own cameras.
    static constexpr int kFotos = 13;
    // The menu's shootable buttons: only rays find them, so the player and flying debris never touch them.
    static constexpr int kBotonesMenu = 14;
    // The desktop's picture-in-picture of the spectator camera: the eye sees it, the spectator camera does not.
    static constexpr int kVistaEspectador = 15;

    // Names the layers and sets the current World's collision matrix; the "Salvador" layer (the volume around the
    // player that drones aim at) meets nothing, so only rays find it.
    static void Configurar();
};

}  // namespace game
