#pragma once
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class Component;
class GameObject;
}  // namespace platform

namespace game {

// The shield of a turret or a mine. Each hit takes a tenth of its life, shows yellow cracks that grow as it weakens
// and flashes its emission along a curve. The enemy owns one; its flash runs as a timed sequence of the enemy's
// component, which every call names.
class EfectoEscudo {
public:
    // What the owner does when a hit finds the shield spent.
    using AlAgotarse = void (*)(platform::Component& duenio);

    static constexpr float kDanoPorDisparo = 0.1f;
    // Flash progress per second; the crack alpha fades at the same rate.
    static constexpr float kVelocidadEfecto = 1.5f;
    // Curve value whose emission a shield at rest shows.
    static constexpr float kEmisionEnReposo = -3;

    // The audio source on the shield object, taken at the owner's first frame.
    platform::Ref<platform::AudioSource> sonidoImpactoEscudo;
    // Progress of the running flash, 0..1.
    float tEfectoEscudo = 0;
    // At or below 0 the shield is spent.
    float vidaEscudo = 1;
    // Its alpha is the crack visibility.
    platform::Color colorBaseGrietas{1, 0.9215686f, 0.01568628f, 1};
    // The shield renderer's own material instance, taken at the owner's first frame.
    platform::MaterialPtr materialEscudo;
    // Emission brightness over the flash, sampled at 0..1.
    platform::AnimationCurve curvaAnimacionEscudo;
    platform::SequenceHandle corutineEfectoDisparoEnEscudo;
    // Crack visibility now, 0..1.
    float alfaGrietas = 0;

    // Takes the material instance of the shield's renderer and its audio source.
    void Tomar(platform::GameObject& escudo);
    // One hit: restarts the flash, or calls `alAgotarse` when the shield is already spent. The caller plays
    // `sonidoImpactoEscudo` just before.
    void RecibirDisparoEnEscudo(platform::Component& duenio, AlAgotarse alAgotarse);
    // Full life, no cracks, dark; stops every timed sequence of `duenio`.
    void Reiniciar(platform::Component& duenio);

private:
    platform::Sequence EsfectoDisparoEnEscudo(AlAgotarse alAgotarse, platform::Component& duenio);
    void PonerGrietas(float alfa);
    void PonerEmision(float valorCurva);
};

}  // namespace game
