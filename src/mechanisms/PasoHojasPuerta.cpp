/*
 * Moves a pair of door leaves one step per call and tracks when the change has finished. The
 * caller owns the state flags, passed by reference, and the right leaf's x alone decides whether
 * the door has arrived; the left leaf just mirrors each step. Quieta has to be asked before Paso:
 * on a door already open, repeated calls to Paso would keep re-arming and replaying the sound.
 */
#include "mechanisms/PasoHojasPuerta.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {

namespace {
// Float steps back from an opening land a hair either side of 0: that is closed.
constexpr float kHolgura = 1e-4f;

void Desplazar(platform::GameObject* hoja, float dx) {
    if (!hoja) return;
    platform::Transform& t = hoja->transform();
    platform::Vector3 p = t.localPosition();
    p.x += dx;
    t.setLocalPosition(p);
}
}  // namespace

bool PasoHojasPuerta::Quieta(bool objetivo, bool ultimoEstadoValidado, const platform::GameObject* derecha) {
    if (objetivo != ultimoEstadoValidado) return false;
    if (!derecha) return true;
    const float x = derecha->transform().localPosition().x;
    return objetivo ? x <= kXAbierta : x >= kXCerradaDerecha - kHolgura;
}

void PasoHojasPuerta::Sonido(bool& primerCambio, platform::AudioSource* sonido) {
    if (!primerCambio) return;
    if (sonido) sonido->Play();
    primerCambio = false;
}

void PasoHojasPuerta::Mover(bool objetivo, bool& ultimoEstadoValidado, bool& primerCambio,
                            platform::GameObject* derecha, platform::GameObject* izquierda, float paso) {
    // With no right leaf, x starts at the target's end, so the state is validated at once and the
    // left leaf isn't moved.
    const float x = derecha ? derecha->transform().localPosition().x : (objetivo ? kXAbierta : kXCerradaDerecha);
    if (objetivo) {
        // Steps aren't clamped: from 0 at 0.05 a frame, step 32 reaches -1.6 and step 33 reaches
        // -1.65, and the call after that validates the opening.
        if (x > kXAbierta) {
            Desplazar(derecha, -paso);
            Desplazar(izquierda, paso);
        } else {
            primerCambio = true;
            ultimoEstadoValidado = objetivo;
        }
    } else if (x < kXCerradaDerecha - kHolgura) {
        Desplazar(derecha, paso);
        Desplazar(izquierda, -paso);
    } else {
        ultimoEstadoValidado = objetivo;
    }
}

void PasoHojasPuerta::Paso(bool objetivo, bool& ultimoEstadoValidado, bool& primerCambio,
                           platform::AudioSource* sonido, platform::GameObject* derecha,
                           platform::GameObject* izquierda, float paso) {
    Sonido(primerCambio, sonido);
    Mover(objetivo, ultimoEstadoValidado, primerCambio, derecha, izquierda, paso);
}

void PasoHojasPuerta::Cerrar(platform::GameObject* derecha, platform::GameObject* izquierda) {
    if (derecha) derecha->transform().setLocalPosition({kXCerradaDerecha, 0, 0});
    if (izquierda) izquierda->transform().setLocalPosition({kXCerradaIzquierda, 0, 0});
}

}  // namespace game
