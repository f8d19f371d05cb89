#pragma once
#include <memory>
#include <string>

#include "platform/core/Types.h"

namespace platform {
class Animator;
class AnimatorController;
class GameObject;
}  // namespace platform

namespace game {

struct ModuleMaterials;

// A hammer hung from an axle under the ceiling, swinging across the corridor. The pivot node (named as given,
// starting with "Martillo") sits on the axle and carries the Animator; its looping state "Balanceo" keys the pivot's
// local z angle as amplitud * cos(2 pi (t / periodo + fase)) degrees, so at game time t since the module was switched
// on the head is at that angle (positive swings the head towards +x). The handle "MartilloMango" and the head
// "MartilloCabeza" hang below it, solid and lethal.
class HammerModel {
public:
    static constexpr const char* kEstado = "Balanceo";
    // From the pivot down to the head's centre, and the head's size (long across the corridor).
    static constexpr float kBrazo = 6.0f;
    static constexpr platform::Vector3 kTamanoCabeza{2.8f, 1.8f, 1.6f};

    struct Balanceo {
        float amplitud = 45;    // degrees either side of hanging straight down
        float periodo = 2.4f;   // seconds of a whole swing, there and back
        float fase = 0;         // fraction of a period the swing starts at
    };

    // The pivot at `eje` (local to `padre`), its axle and ceiling mount beside it under `padre`.
    static platform::Animator& Build(platform::GameObject& padre, const std::string& nombre,
                                     const platform::Vector3& eje, const Balanceo& balanceo, const ModuleMaterials& m);
    static std::shared_ptr<const platform::AnimatorController> Controller(const Balanceo& balanceo);
};

}  // namespace game
