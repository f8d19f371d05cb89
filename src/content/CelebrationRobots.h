#pragma once
#include <memory>
#include <string>

#include "platform/core/Types.h"

namespace platform {
class AnimatorController;
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class ControladorRobotCelebracion;
class TramosInicialFinal;

// The celebrating robots of the end segment: their bodies from primitives and their animator controller, with the
// walk and celebration styles selected by "tipoCaminar" and "tipoCelebracion".
class CelebrationRobots {
public:
    // Values of "tipoCaminar" and "tipoCelebracion", by state name.
    static constexpr const char* kEstilosCaminar[] = {"CaminarNormal", "CaminarMarcha", "CaminarBalanceo"};
    static constexpr const char* kEstilosCelebracion[] = {"CelebrarBrazosArriba", "CelebrarGiro", "CelebrarBaile"};
    static constexpr const char* kReposo = "Reposo";

    // Rest, one walk state per walk style and one celebration state per celebration style; built once, shared.
    static std::shared_ptr<const platform::AnimatorController> Controller();

    // One robot standing on the floor at `localPosition` of `parent`, turned by `yaw` degrees, walking to `target`
    // (which stands at body height). `accent` colours its eyes, chest and hands.
    static ControladorRobotCelebracion& Build(platform::GameObject& parent, const std::string& name,
                                              const platform::Vector3& localPosition, float yaw,
                                              platform::Transform& target, int tipoCaminar, int tipoCelebracion,
                                              platform::Color accent);

    // The hidden "Robots" group of the start/end segment: four robots ahead of the player's end spot with their
    // targets around it, wired into `segment`'s robots and controladoresRobots.
    static platform::GameObject& AddToSegment(platform::GameObject& segment, TramosInicialFinal& segmentState);
};

}  // namespace game
