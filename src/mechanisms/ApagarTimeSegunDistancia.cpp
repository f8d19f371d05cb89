#include "mechanisms/ApagarTimeSegunDistancia.h"

#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {

// No quality manager reads as the lowest level: the cheap switch.
bool ConFundido() { return ManagerCalidad::instance && ManagerCalidad::instance->calidad >= ManagerCalidad::normal; }

}  // namespace

void ApagarTimeSegunDistancia::Start() {
    miRender = GetComponent<platform::MeshRenderer>();
    // A copy made after the original's first frame comes with the original's material: never that one.
    m_Material = nullptr;
    if (miRender && ConFundido()) {
        m_Material = miRender->material();
        if (m_Material) m_Material->SetFloat(level, 1);
    }
    visible = false;
}

void ApagarTimeSegunDistancia::OnEnable() {
    // A fresh copy wakes before its first frame holding the original's material, which is not its renderer's.
    if (m_Material && miRender && miRender->sharedMaterial() == m_Material) m_Material->SetFloat(level, 1);
    visible = false;
}

// A fade ends with its object, as a timed sequence would.
void ApagarTimeSegunDistancia::OnDisable() { efectoAparecer.enCurso = false; }

void ApagarTimeSegunDistancia::Update() {
    bool empezado = false;
    if (++ticksSinActualizar >= kFramesEntreComprobaciones) {
        ticksSinActualizar = 0;
        const PlayerVR* player = PlayerVR::instance;
        if (miRender && !efectoAparecer.enCurso && player && player->cabeza) {
            const float d = player->cabeza->position().z - transform().position().z;
            const bool dentro = d >= kDesde && d <= kHasta;
            if (dentro != visible) {
                Mostrar(dentro);
                empezado = efectoAparecer.enCurso;
            }
        }
    }
    // The frame a fade starts already took its first step.
    if (efectoAparecer.enCurso && !empezado) PasoDelFundido();
}

void ApagarTimeSegunDistancia::Mostrar(bool mostrar) {
    if (ConFundido() && m_Material) {
        visible = mostrar;
        // Switched off by the cheap path at a lower quality earlier: the dissolve needs it drawn.
        if (mostrar) miRender->setEnabled(true);
        efectoAparecer = {true, mostrar, 0};
        PasoDelFundido();
        return;
    }
    // Quality fell below normal after the material was taken: it must not stay dissolved while switched on.
    if (m_Material) m_Material->SetFloat(level, mostrar ? 0.0f : 1.0f);
    miRender->setEnabled(mostrar);
    visible = mostrar;
}

void ApagarTimeSegunDistancia::PasoDelFundido() {
    Fundido& f = efectoAparecer;
    if (f.t < 1) {
        if (m_Material) m_Material->SetFloat(level, f.aparecer ? 1 - f.t : f.t);
        f.t += platform::Time::deltaTime() * kVelocidadFundido;
        return;
    }
    if (m_Material) m_Material->SetFloat(level, f.aparecer ? 0.0f : 1.0f);
    f.enCurso = false;
}

}  // namespace game
