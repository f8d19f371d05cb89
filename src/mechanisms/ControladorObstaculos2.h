#pragma once
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class BandLevel;
class Transform;
}  // namespace platform

namespace game {

// Three cubes that slide across the corridor with the middle band: at silence cubes 1 and 3 rest on the right and
// cube 2 on the left; as the response curve rises they cross to the other side.
class ControladorObstaculos2 final : public platform::ComponentOf<ControladorObstaculos2> {
public:
    static constexpr float xDerecha = 8.5f;
    static constexpr float xIzquierda = -8.5f;

    // Response to the band's level, read over 0..1.
    platform::AnimationCurve curvaAnimacion;
    float velocidadAnimacion = 0;  // no behaviour reads it
    bool disparando = false;       // no behaviour reads it
    platform::Ref<platform::Transform> cubo1, cubo2, cubo3;
    // The middle band's source, taken on the first frame.
    platform::Ref<platform::BandLevel> levelAEvaluar;

    void Start() override;
    void Update() override;
};

}  // namespace game
