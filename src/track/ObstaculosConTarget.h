#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
class Transform;
}  // namespace platform

namespace game {

// Starts the shootable targets of a module, each after its own random delay, whenever the module is switched on.
class ObstaculosConTarget final : public platform::ComponentOf<ObstaculosConTarget> {
public:
    std::vector<platform::Ref<platform::Transform>> targets;
    // The animator on the parent of each target, same order; null where a parent has none.
    std::vector<platform::Ref<platform::Animator>> animators;

    void Awake() override;
    void OnEnable() override;

private:
    platform::Sequence EmpezarTarget(std::size_t indice);
};

}  // namespace game
