/*
 * Moves a piece vertically with the smoothed music level around a rest position captured on enable
 * and again at start. Update sets an absolute height over that base, so offsets do not pile up
 * from frame to frame.
 */
#include "mechanisms/SubirSegunMusica.h"

#include <algorithm>

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/Transform.h"

namespace game {

void SubirSegunMusica::TomarPosicionBase() {
    situacionDelJugador = desconocido;
    // Exact equality can work because ultimaLocal_ was read back from the transform after the
    // move.
    if (desplazado_ && transform().localPosition() == ultimaLocal_) transform().setLocalPosition(reposoLocal_);
    desplazado_ = false;
    posicionBase = transform().position();
    reposoLocal_ = transform().localPosition();
}

void SubirSegunMusica::OnEnable() { TomarPosicionBase(); }


void SubirSegunMusica::Start() { TomarPosicionBase(); }

void SubirSegunMusica::Update() {
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), 30, 70, 20)) return;
    if (situacionDelJugador != cerca || !ValoresDeMusicaParaObjetos::instance) return;
    const float nivel = ValoresDeMusicaParaObjetos::instance->nivelDeMusicaLerp;
    // Level 0 gives 1.5, 0.1 gives 0.7, and from 0.25 upwards the height stays at -0.5.
    const float altura = std::max(1.5f - 8 * nivel, -0.5f);
    transform().setPosition({posicionBase.x, posicionBase.y + altura, posicionBase.z});
    ultimaLocal_ = transform().localPosition();
    desplazado_ = true;
}

}  // namespace game
