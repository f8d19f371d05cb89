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

// The mortar's content: the pooled mortars of a segment, a squat base with a turning domed barrel and a shield
// plate, which all lob copies of one shell template of the World. Placement puts the mortar's object half a unit
// over the floor, or 0.7 off a side wall with its up turned into the corridor; the base reaches both surfaces.
class MortarModel {
public:
    // Height of the barrel's pivot over the mortar's object, pivot to muzzle, and the barrel's elevation over the
    // surface the mortar stands on, degrees.
    static constexpr float kAlturaPivote = 0.15f, kLargoCanon = 0.75f, kElevacion = 35;
    // The shell: mass (kg) and drag (velocity decays as exp(-drag * s)). With a launch impulse of 0.9 d + 0.3 the
    // drag keeps the range close to linear in the impulse, so a shell from the floor lands within a few tenths of
    // a unit of an aim point 2 to 11 units away; from 11 to 20 units it falls about 11 units out, short of it.
    static constexpr float kMasaProyectil = 0.5f, kFrenadoProyectil = 1.5f;
    static constexpr float kRadioProyectil = 0.22f;
    static constexpr platform::Color kColorProyectil{1, 0.5f, 0.08f, 1};
    // Copies made ahead: a mortar fires only while the player is within about 26 units, so a run keeps a handful
    // in play (in flight, or burst and waiting 2 s to go back).
    static constexpr int kCopiasProyectil = 24;
    // The firing animation: one shell per play, launched this far in.
    static constexpr float kSegundosDisparo = 1.4f, kMomentoLanzamiento = 0.25f;
    // The solid body tagged "enemigo", centre and size in the mortar's frame: base, dome and barrel in any bearing.
    static constexpr platform::Vector3 kCentroCuerpo{0, 0.12f, 0}, kTamanoCuerpo{1.5f, 1.24f, 1.5f};
    static constexpr int kPiezas = 6;

    // One pooled mortar of a segment (the object carrying the mortar), built switched off under `pool`, its
    // barrel turned to -z, where the player comes from.
    static platform::GameObject& Build(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m);
    // The current World's "ProyectilMortero" template, made on first use with its pool of copies.
    static platform::GameObject& Proyectil();
    // At rest until "disparar"; the firing play recoils the barrel and calls "Disparar" at the launch.
    static std::shared_ptr<const platform::AnimatorController> Controller();
};

}  // namespace game
