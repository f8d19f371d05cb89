/*
 * Positions the guide that a worm's head follows and puts the worm back in its recorded pose
 * whenever it is enabled. GrabarPoses stores the guide's home and the parts' poses, which OnEnable
 * writes back. Update predicts the head's next step in the parent's frame, limits it to the zone,
 * then works backwards to the guide position that yields that step.
 */
#include "enemies/GuiaGusano.h"

#include <algorithm>

#include "enemies/ControladorGusano.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Mathf;
using platform::Transform;
using platform::Vector3;

void GuiaGusano::Awake() { GrabarPoses(); }

void GuiaGusano::GrabarPoses() {
    casa_ = transform().localPosition();
    const ControladorGusano* g = gusano;
    if (!g) return;
    const std::size_t n = g->partes.size();
    posiciones_.resize(n);
    escalas_.resize(n);
    rotaciones_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Transform* parte = g->partes[i];
        // A skipped null part keeps its slot, so the indices stay matched to g->partes.
        if (!parte) continue;
        posiciones_[i] = parte->localPosition();
        escalas_[i] = parte->localScale();
        rotaciones_[i] = parte->localRotation();
    }
}

void GuiaGusano::OnEnable() {
    transform().setLocalPosition(casa_);
    const ControladorGusano* g = gusano;
    if (!g) return;
    for (std::size_t i = 0; i < g->partes.size() && i < posiciones_.size(); ++i) {
        Transform* parte = g->partes[i];
        if (!parte) continue;
        parte->setLocalPosition(posiciones_[i]);
        parte->setLocalScale(escalas_[i]);
        parte->setLocalRotation(rotaciones_[i]);
    }
}

void GuiaGusano::Update() {
    const ControladorGusano* g = gusano;
    Transform* raiz = transform().parent();
    if (!g || !raiz || g->partes.empty() || !g->partes.front()) return;

    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    const float dt = platform::Time::deltaTime();

    const Vector3 cabeza = g->partes.front()->position();
    // Home is the fallback when there is no player head or it practically coincides with the
    // worm's, where the division below would break down.
    Vector3 guia = raiz->TransformPoint(casa_);
    const PlayerVR* player = PlayerVR::instance;
    if (player && player->cabeza) {
        const Vector3 haciaJugador = player->cabeza->position() - cabeza;
        const float distancia = glm::length(haciaJugador);
        if (distancia > 1e-3f) guia = cabeza + haciaJugador * (alcance / distancia);
    }
    // With no time elapsed paso would be 0, and the division by it further down would fail.
    if (dt <= 0) {
        transform().setPosition(guia);
        return;
    }

    // The head moves a frame's time share of the way to the guide lifted by the music. Where that step would
    // leave the zone, the guide moves so that the step ends on its edge instead; inside, it stays on the line.
    const float nivel = musica ? musica->nivelDeMusica : 0.0f;
    // The head aims at the guide plus this offset, so it is added for the prediction and taken off
    // again at the end.
    const Vector3 subida(0, ControladorGusano::kSubidaPorNivel * nivel - ControladorGusano::kBajoElGuia, 0);
    const float paso = Mathf::Clamp01(dt);
    const Vector3 desde = raiz->InverseTransformPoint(cabeza);
    Vector3 hasta = raiz->InverseTransformPoint(cabeza + (guia + subida - cabeza) * paso);
    platform::Vector2 lado(hasta.x - casa_.x, hasta.z - casa_.z);
    const float fuera = glm::length(lado);
    if (fuera > radio) {
        // Keeps the direction and shortens the length: with radio 0.6, an offset of (0.9, 0)
        // becomes (0.6, 0). The y of lado holds the z offset.
        lado *= radio / fuera;
        hasta.x = casa_.x + lado.x;
        hasta.z = casa_.z + lado.y;
    }
    // The band is widened to include the current height. A head at 0.1 with a minimum of 0.5 may
    // stay or rise but not sink, and is not snapped up to 0.5.
    hasta.y = Mathf::Clamp(hasta.y, std::min(desde.y, alturaMinima), std::max(desde.y, alturaMaxima));
    // Undoes the time share: for paso 0.02 the limited step is stretched 50 times, so the head's
    // share of it ends exactly at hasta.
    const Vector3 meta = raiz->TransformPoint(desde + (hasta - desde) / paso);
    transform().setPosition(meta - subida);
}

}  // namespace game
