/*
 * Handles hits on a shield: it lowers the shield's life and animates cracks and an emission flash
 * on one material. Tomar has to supply that material first, since PonerGrietas and PonerEmision do
 * nothing without it. RecibirDisparoEnEscudo starts EsfectoDisparoEnEscudo on the owner, and that
 * sequence both applies the damage and runs the flash, or calls alAgotarse if no life is left.
 */
#include "enemies/EfectoEscudo.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void EfectoEscudo::Tomar(platform::GameObject& escudo) {
    if (auto* renderer = escudo.GetComponent<platform::MeshRenderer>()) materialEscudo = renderer->material();
    sonidoImpactoEscudo = escudo.GetComponent<platform::AudioSource>();
}

void EfectoEscudo::RecibirDisparoEnEscudo(platform::Component& duenio, AlAgotarse alAgotarse) {
    // Two flashes at once would both advance tEfectoEscudo, so the old one is stopped and its
    // progress cleared. Damage it already took stays.
    if (corutineEfectoDisparoEnEscudo) {
        duenio.StopSequence(corutineEfectoDisparoEnEscudo);
        tEfectoEscudo = 0;
        corutineEfectoDisparoEnEscudo = {};
    }
    const platform::SequenceHandle h = duenio.StartSequence(EsfectoDisparoEnEscudo(alAgotarse, duenio));
    // A spent shield ends its sequence at once; only a flash still running keeps a handle.
    corutineEfectoDisparoEnEscudo = h.running() ? h : platform::SequenceHandle{};
}

platform::Sequence EfectoEscudo::EsfectoDisparoEnEscudo(AlAgotarse alAgotarse, platform::Component& duenio) {
    if (vidaEscudo <= 0) {
        if (alAgotarse) alAgotarse(duenio);
    } else {
        vidaEscudo -= kDanoPorDisparo;
        // The third hit from full life leaves 0.7 and starts the cracks at 0.3. They fade at 1.5
        // per second, gone after 0.2 s, while the flash runs for about 0.67 s.
        alfaGrietas = 1 - vidaEscudo;
        PonerGrietas(alfaGrietas);
        while (tEfectoEscudo < 1) {
            PonerEmision(curvaAnimacionEscudo.Evaluate(tEfectoEscudo));
            const float dt = platform::Time::deltaTime();
            if (alfaGrietas > 0) {
                alfaGrietas -= kVelocidadEfecto * dt;
                PonerGrietas(alfaGrietas);
            }
            tEfectoEscudo += kVelocidadEfecto * dt;
            co_await platform::NextFrame{};
        }
    }
    // Both branches end here, so a spent shield is also left without cracks and with the emission
    // of the curve's end.
    alfaGrietas = 0;
    PonerGrietas(0);
    PonerEmision(curvaAnimacionEscudo.Evaluate(1));
    tEfectoEscudo = 0;
    corutineEfectoDisparoEnEscudo = {};
}

void EfectoEscudo::Reiniciar(platform::Component& duenio) {
    vidaEscudo = 1;
    alfaGrietas = 0;
    PonerGrietas(0);
    duenio.StopAllSequences();
    PonerEmision(kEmisionEnReposo);
}

void EfectoEscudo::PonerGrietas(float alfa) {
    if (!materialEscudo) return;
    platform::Color c = colorBaseGrietas;
    // The fade may step just below 0; the surface never shows less than nothing.
    c.a = std::max(alfa, 0.0f);
    materialEscudo->SetColor("_Color", c);
}

void EfectoEscudo::PonerEmision(float valorCurva) {
    if (!materialEscudo) return;
    const float v = platform::Mathf::LinearToGammaSpace(valorCurva);
    materialEscudo->SetColor("_EmissionColor", {v, v, v, 1});
}

}  // namespace game
