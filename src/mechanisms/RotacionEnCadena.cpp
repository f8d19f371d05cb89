/*
 * Animates a chain in which the head turns in steps and later pieces ease towards the one before
 * them. Update passes the proximity gate, picks a new head target when the cooldown is over, then
 * walks the pieces in index order, so a piece follows the pose its predecessor has already taken
 * this frame. Start has to capture the scales before the pulse changes them.
 */
#include "mechanisms/RotacionEnCadena.h"

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Mathf;
using platform::Quaternions;
using platform::Vector3;

void RotacionEnCadena::Start() {
    escalaInicialPartes.clear();
    // An empty slot still gets an entry, which keeps the indexes in step with partes.
    for (const auto& p : partes) escalaInicialPartes.push_back(p ? p->localScale() : Vector3(1));
    situacionDelJugador = desconocido;
}

void RotacionEnCadena::Update() {
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), kLimiteFrames,
                                    static_cast<float>(distanciaAlaQueTengoQueActivarme), kDistanciaDetras))
        return;
    // Without a quality manager the chain always counts as near.
    if (!ManagerCalidad::instance) situacionDelJugador = cerca;
    if (situacionDelJugador == lejos) return;

    const float ahora = platform::Time::time();
    if (ahora - ultimaVezQueCambie > coldDownRotacion && !sinRotacion && !partes.empty() && partes[0]) {
        puedoGirar = true;
        // Built on the head's present rotation, not on the previous target, so a turn the easing
        // left incomplete is not made up later.
        giroDestino = partes[0]->localRotation() * Quaternions::AngleAxis(kGiroGrados, Vector3(0, 0, 1));
        ultimaVezQueCambie = ahora;
    }

    const float dt = platform::Time::deltaTime();
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        platform::Transform* parte = partes[i].get();
        if (!parte) continue;
        const Vector3 inicial = i < escalaInicialPartes.size() ? escalaInicialPartes[i] : Vector3(1);
        const float banda = musica ? musica->NivelDeBarra(static_cast<int>(i)) : 0.0f;
        // Starts from the rest scale each time, so s stays close to it: rest 1, maximaEscala 4,
        // band 1 and dt 0.02 give 1 + 3 * 0.02 = 1.06.
        const float s = Mathf::Lerp(inicial.x, maximaEscala * banda, dt);
        const Vector3 objetivo(s, s, escalaUniforme ? s : inicial.z);
        parte->setLocalScale(Mathf::Lerp(parte->localScale(), objetivo, dt * VelocidadLerpEscalaRotacion));
        if (i > 0) {
            const platform::Transform* anterior = partes[i - 1].get();
            // A piece after an empty slot pulses but neither turns nor moves.
            if (!anterior) continue;
            parte->setLocalRotation(Quaternions::Lerp(parte->localRotation(), anterior->localRotation(),
                                                      dt * VelocidadLerpEscalaRotacion));
            // The spacing is added along the z of the local space, not along the previous piece's
            // own turned axis.
            parte->setLocalPosition(Mathf::Lerp(parte->localPosition(),
                                                anterior->localPosition() + Vector3(0, 0, distanciaEntreObjetos),
                                                dt * velocidadMovimiento));
            continue;
        }
        if (puedoGirar)
            parte->setLocalRotation(
                Quaternions::Lerp(parte->localRotation(), giroDestino, dt * VelocidadLerpEscalaRotacion));
        // Trails in world space at plain dt, about 2% of the gap in a 0.02 s frame.
        if (objetoQueSigo) parte->setPosition(Mathf::Lerp(parte->position(), objetoQueSigo->position(), dt));
    }
}

}  // namespace game
