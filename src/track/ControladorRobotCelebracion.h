#pragma once
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
class Transform;
}  // namespace platform

namespace game {

// A robot of the end segment: walks to its spot once the level is completed, faces the player and celebrates.
class ControladorRobotCelebracion final : public platform::ComponentOf<ControladorRobotCelebracion> {
public:
    // World height of the robot's body while it walks, and its local height at rest.
    static constexpr float kAltura = 2.3f;
    // Units per second of game time.
    static constexpr float kVelocidad = 3.0f;
    // Arrived within this distance of the target.
    static constexpr float kDistanciaLlegada = 0.3f;

    static constexpr int kTipoCaminar = platform::AnimatorController::StringToHash("tipoCaminar");
    static constexpr int kTipoCelebracion = platform::AnimatorController::StringToHash("tipoCelebracion");
    static constexpr int kCaminar = platform::AnimatorController::StringToHash("caminar");
    static constexpr int kCelebrar = platform::AnimatorController::StringToHash("celebrar");
    static constexpr int kFin = platform::AnimatorController::StringToHash("fin");

    platform::Ref<platform::Transform> tRobot;
    // At body height, since arrival is a 3D distance.
    platform::Ref<platform::Transform> targetPosition;
    platform::Ref<platform::Animator> m_Animator;
    int tipoCaminar = 0;
    int tipoCelebracion = 0;
    // Walking or celebrating in this celebration.
    bool activo = false;
    // Arrived and celebrating.
    bool celebrando = false;

    void OnEnable() override;
    void Update() override;

    void Iniciar();
    void Restaurar();
};

}  // namespace game
