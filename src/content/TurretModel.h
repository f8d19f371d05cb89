#pragma once
#include <memory>
#include <string>

#include "platform/core/Types.h"

namespace platform {
class AnimatorController;
class GameObject;
}  // namespace platform

namespace game {

struct ModuleMaterials;

// The turret's content: the pooled turrets of a segment, which all fire copies of one shot template of the World.
// A turret stands with its placed object half a unit over the floor; its housing sits on the floor, and its gun
// rises out of it to sweep and fire at chest height.
class TurretModel {
public:
    // Units per second of the turret's shot.
    static constexpr float kVelocidadDisparo = 16;
    static constexpr platform::Color kColorDisparo{1, 0.55f, 0.1f, 1};
    // Copies of the shot made ahead: the ring's sweeping turrets keep up to about 25 in flight, a death leaves
    // them where they are until the restore.
    static constexpr int kCopiasDisparo = 32;
    // The solid body tagged "enemigo": it holds the whole intact turret, shield included, so every shot at a
    // living turret reaches it. Centre and size in the placed object's frame.
    static constexpr platform::Vector3 kCentroCuerpo{0, 0.325f, 0}, kTamanoCuerpo{1.5f, 1.65f, 1.5f};
    static constexpr float kRadioEscudo = 0.72f;
    // Height of the gun's axis over the placed object, hidden and risen.
    static constexpr float kAlturaEscondida = -0.2f, kAlturaArriba = 0.65f;
    static constexpr float kSegundosSubida = 0.8f, kSegundosBajada = 0.5f;
    // Sweeps per second.
    static constexpr float kVelocidadGiro = 0.5f;
    static constexpr int kPiezas = 6;

    // One pooled turret of a segment (the placed object), built switched off under `pool`.
    static platform::GameObject& Build(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m);
    // The current World's turret shot template, made on first use with its pool of copies.
    static platform::GameObject& Disparo();
    // Rises on "activado", hides without it, kicks on "disparar"; the rise ends with the "PuedoMoverme" event.
    static std::shared_ptr<const platform::AnimatorController> Controller();
};

}  // namespace game
