#pragma once
#include <memory>
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Types.h"

namespace platform {
class AnimatorController;
class GameObject;
}  // namespace platform

namespace game {

class DisparadorTargets;
struct ModuleMaterials;
struct SceneMaterials;

// The bonus target's content: a ring housing on a wall whose animator brings the target out of the wall on
// "Empezar", and the target itself, a disc that pops out of the ring along the housing's forward with the music.
// The disc is the target's first child and carries the solid collider tagged "targetBonus", on the debris layer
// so that it never touches the player; shots find it.
class TargetModel {
public:
    // Local z of the target under its housing: inside the wall while closed, at the ring once open.
    static constexpr float kZCerrada = -0.6f, kZAbierta = 0;
    static constexpr float kSegundosApertura = 0.5f;
    static constexpr float kDiametroDisco = 1.3f;
    static constexpr int kPiezas = 6;

    // A target on its housing under `padre` at `posicion`, the housing's forward turned `yaw` degrees from +z.
    // Returns the target (the object carrying DisparadorTargets), which the module's target starter switches on.
    static DisparadorTargets& Build(platform::GameObject& padre, const std::string& nombre,
                                    const platform::Vector3& posicion, float yaw, const ModuleMaterials& m,
                                    const SceneMaterials& e);
    // "Cerrada" until "Empezar", then out of the wall over kSegundosApertura; back in at once without it.
    static std::shared_ptr<const platform::AnimatorController> Controller();
    // Band level to pop-out amount.
    static platform::AnimationCurve Curva();
};

}  // namespace game
