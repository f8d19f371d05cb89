#pragma once
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class BandLevel;
class Transform;
}  // namespace platform

namespace game {

// Holds the references of a single sliding cube for scene designs; nothing moves it.
class ControladorObstaculos3 final : public platform::ComponentOf<ControladorObstaculos3> {
public:
    static constexpr float xDerecha = 6.43f;
    static constexpr float xIzquierda = -6.43f;

    platform::AnimationCurve curvaAnimacion;
    bool disparando = false;
    platform::Ref<platform::Transform> cubo;
    std::vector<platform::Ref<platform::BandLevel>> levelsAEvaluar;
};

}  // namespace game
