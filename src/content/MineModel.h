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

// The mine's content: the pooled mines of a segment, a spiked ball with a face, a light and a shield bubble, which
// all throw copies of one shot template of the World when they blow up.
class MineModel {
public:
    // Chase speed (units per second), turn rate (fraction per second) and sight, units.
    static constexpr float kVelocidadMovimiento = 12, kVelocidadRotacion = 5, kDistanciaActivacion = 35;
    // Units per second of the explosion's shots.
    static constexpr float kVelocidadDisparo = 12;
    static constexpr platform::Color kColorDisparo{1, 0.2f, 0.55f, 1};
    // Copies of the shot made ahead: four per blast, several mines of a module blowing up within their 2 s.
    static constexpr int kCopiasDisparo = 96;
    // The solid ball tagged "enemigo", spikes included; the shots start a unit from its centre, outside it.
    static constexpr float kRadio = 0.7f;
    static constexpr float kRadioEscudo = 1;

    // One pooled mine of a segment (the object carrying the mine), built switched off under `pool`, its face
    // turned to -z, where the player comes from.
    static platform::GameObject& Build(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m);
    // The current World's "DisparoMina" template, made on first use with its pool of copies.
    static platform::GameObject& Disparo();
    // Calm while "objetivoConseguido" is off; chasing, the spikes spin fast and the shield is down.
    static std::shared_ptr<const platform::AnimatorController> Controller();
};

}  // namespace game
