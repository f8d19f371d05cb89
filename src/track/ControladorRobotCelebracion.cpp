/*
 * Takes one robot from rest to walking to celebrating, with the stage held in activo and
 * celebrando. Update starts the walk when the player's state is finDeNivel, moves the robot each
 * frame and triggers the celebration on arrival; after that it stands still until Restaurar clears
 * both flags.
 */
#include "track/ControladorRobotCelebracion.h"

#include <glm/geometric.hpp>

#include "flow/PlayerVR.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Vector3;

void ControladorRobotCelebracion::OnEnable() {
    if (!m_Animator) return;
    m_Animator->SetInteger(kTipoCaminar, tipoCaminar);
    m_Animator->SetInteger(kTipoCelebracion, tipoCelebracion);
}

void ControladorRobotCelebracion::Update() {
    const PlayerVR* player = PlayerVR::instance;
    if (player && player->estadoActual == PlayerVR::finDeNivel && !activo) Iniciar();
    if (celebrando || !activo || !tRobot || !targetPosition) return;

    Vector3 posicion = tRobot->position();
    const Vector3 destino = targetPosition->position();
    const Vector3 camino = destino - posicion;
    const float distancia = glm::length(camino);
    if (distancia <= kDistanciaLlegada) {
        if (m_Animator) m_Animator->SetTrigger(kCelebrar);
        celebrando = true;
        return;
    }
    const float paso = kVelocidad * platform::Time::deltaTime();
    // Never overshoots: a step as long as the remaining distance lands on the target. A 0.02 s
    // frame moves 0.06 units.
    posicion = paso >= distancia ? destino : posicion + camino * (paso / distancia);
    posicion.y = kAltura;
    tRobot->setPosition(posicion);
    if (player && player->cabeza) {
        tRobot->LookAt(player->cabeza->position());
        // Keeps only the turn about y, so the robot stays upright when the head is higher or
        // lower.
        tRobot->setLocalEulerAngles(Vector3(0, tRobot->localEulerAngles().y, 0));
    }
}

void ControladorRobotCelebracion::Iniciar() {
    activo = true;
    if (m_Animator) m_Animator->SetTrigger(kCaminar);
}

void ControladorRobotCelebracion::Restaurar() {
    if (tRobot) {
        tRobot->setLocalPosition(Vector3(0, kAltura, 0));
        tRobot->setLocalEulerAngles(Vector3(0, 0, 0));
    }
    if (m_Animator) m_Animator->SetTrigger(kFin);
    // If the player is still in finDeNivel, the next Update starts the walk again.
    activo = false;
    celebrando = false;
}

}  // namespace game
