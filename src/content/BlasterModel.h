#pragma once

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class PoolBalasExplosiones;
struct SceneMaterials;

// The player's blaster: its model on a recoiling pivot, the trigger, the muzzle flash per effect level, the heat
// glow, the overheat smoke and sound, and the bullet and impact templates that both blasters share.
class BlasterModel {
public:
    // Bullets in each blaster's ring.
    static constexpr int kBalas = 12;
    // Wall impacts made ahead: each lives 5 s; steady fire from both hands leaves about 60 alive, and a run
    // that shoots past moving pieces and door panels a few dozen more.
    static constexpr int kImpactosPrevios = 112;
    // Heat lost per second while cooling: a 46-shot overheat is back to 9 in 1.85 s.
    static constexpr float kVelocidadEnfriamiento = 20;

    // The bullet, the wall impact and the drone impact, kept among the templates and held by a PoolBalasExplosiones
    // added to `holder`; the wall impact's pool is filled ahead.
    static PoolBalasExplosiones& Plantillas(platform::GameObject& holder);
    // A blaster named "Blaster" under `holster`, whose bullets wait at `almacen`.
    static platform::GameObject& Build(platform::GameObject& holster, const SceneMaterials& m,
                                       const PoolBalasExplosiones& plantillas, platform::Transform& almacen,
                                       bool derecho);
    // What a shot ray may hit: every layer but "Ignore Raycast", the player's own ones, bullets and enemy shots.
    static int CapasDelDisparo();
};

}  // namespace game
