#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshRenderer;
}

namespace game {

// The comfort vignette: a head-locked ring whose material's alpha darkens the edges of the view while the rig
// slides sideways fast or the game runs in slow motion, and fades out otherwise. Nothing shows while the option
// is off. Sits on the ring's object, in front of the eyes.
class VinetaConfort final : public platform::ComponentOf<VinetaConfort> {
public:
    // Sideways speed of the rig, m/s: clear up to the first, full from the second.
    static constexpr float kVelocidadLateralInicio = 1.5f, kVelocidadLateralPlena = 6;
    // The slowest time scale of slow motion: the vignette is full there.
    static constexpr float kEscalaLentaMinima = 0.4f;
    // The strength follows its target by Lerp(strength, target, kRapidez · unscaled frame time).
    static constexpr float kRapidez = 4;

    platform::Ref<platform::MeshRenderer> anillo;
    // 0 clear, 1 full; the ring's alpha.
    float fuerza = 0;

    void Awake() override;
    void Update() override;

    // The strength the vignette heads for during a run, 0..1: the larger of the sideways and slow-motion parts.
    static float FuerzaObjetivo(float velocidadLateral, float escalaDeTiempo);
    static float FuerzaPorVelocidadLateral(float metrosPorSegundo);
    static float FuerzaPorCamaraLenta(float escalaDeTiempo);

private:
    void Aplicar();
};

}  // namespace game
