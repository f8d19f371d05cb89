#pragma once
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class Transform;
}

namespace game {

// The killer eye: it spins faster and lifts its gaze with the music, moves its particles with it and floats slowly
// between local heights 10 and 11 of its parent. It harms only by contact, at any distance from the player.
class ControladorOjoAsesino final : public platform::ComponentOf<ControladorOjoAsesino> {
public:
    // Local heights of the float, and the tilt of tOjo (degrees about its local x) at music level 0 and 1.
    static constexpr float kAlturaMinima = 10, kAlturaMaxima = 11;
    static constexpr float kInclinacionMinima = 50, kInclinacionMaxima = 90;
    // Local z of tParticulas at curve values 0 and 1.
    static constexpr float kParticulasLejos = 0.9f, kParticulasCerca = 0.6f;

    // Degrees per second about the local up axis at music level 0 and at level 1.
    float velocidadGiroMinima = 0;
    float velocidadGiroMaxima = 0;
    platform::Ref<platform::Transform> tOjo;
    platform::Ref<platform::Transform> tParticulas;

private:
    platform::Vector3 aux{0, 0, 0};

public:
    // Music level to how far the particles close in (0..1).
    platform::AnimationCurve anim;

private:
    // Seconds into the float cycle, whose period is 2 pi seconds.
    float t_ = 0;

public:
    void Update() override;

    float t() const { return t_; }
};

}  // namespace game
