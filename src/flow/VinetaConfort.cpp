/*
 * Darkens the edges of the view by easing a ring's alpha towards a target recomputed every frame
 * from sideways speed and time scale. Outside the playing state, or with the option off, the
 * target is 0 and the ring fades out.
 */
#include "flow/VinetaConfort.h"

#include <algorithm>
#include <cmath>

#include "flow/ConfortVR.h"
#include "flow/PlayerVR.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace game {

using platform::Mathf;

namespace {
// The motion step moves the rig by velocidadJugador × real seconds / 5.
constexpr float kMetrosPorUnidadDeVelocidad = 0.2f;
// Below this the ring is off rather than drawn invisible.
constexpr float kFuerzaVisible = 0.005f;
}  // namespace

void VinetaConfort::Awake() {
    if (!anillo) anillo = GetComponent<platform::MeshRenderer>();
    Aplicar();
}

float VinetaConfort::FuerzaPorVelocidadLateral(float v) {
    // Linear between the two speeds and the same for left and right: 3.75 m/s gives (3.75 - 1.5) /
    // 4.5 = 0.5.
    return Mathf::Clamp01((std::fabs(v) - kVelocidadLateralInicio) /
                          (kVelocidadLateralPlena - kVelocidadLateralInicio));
}

float VinetaConfort::FuerzaPorCamaraLenta(float escala) {
    // A stopped clock is a pause or a death, not slow motion.
    if (escala <= 0) return 0;
    // At scale 0.7 this is 0.3 / 0.6 = 0.5.
    return Mathf::Clamp01((1 - escala) / (1 - kEscalaLentaMinima));
}

float VinetaConfort::FuerzaObjetivo(float velocidadLateral, float escalaDeTiempo) {
    return std::max(FuerzaPorVelocidadLateral(velocidadLateral), FuerzaPorCamaraLenta(escalaDeTiempo));
}

void VinetaConfort::Update() {
    const ConfortVR* confort = ConfortVR::instance;
    const PlayerVR* p = PlayerVR::instance;
    float objetivo = 0;
    if (confort && confort->vineta && p && p->estadoActual == PlayerVR::jugando)
        objetivo = FuerzaObjetivo(p->velocidadJugador.x * kMetrosPorUnidadDeVelocidad, platform::Time::timeScale());
    // Unscaled time keeps the fade moving while the game clock is slowed or stopped.
    fuerza = Mathf::Lerp(fuerza, objetivo, kRapidez * platform::Time::unscaledDeltaTime());
    // Easing only approaches 0, so the tail is cut to let Aplicar disable the renderer. Testing
    // the target too lets a rising fade pass through small values.
    if (fuerza < kFuerzaVisible && objetivo < kFuerzaVisible) fuerza = 0;
    Aplicar();
}

void VinetaConfort::Aplicar() {
    platform::MeshRenderer* r = anillo;
    if (!r) return;
    r->setEnabled(fuerza > 0);
    if (const platform::MaterialPtr& m = r->sharedMaterial()) m->SetColor("_Color", {0, 0, 0, fuerza});
}

}  // namespace game
