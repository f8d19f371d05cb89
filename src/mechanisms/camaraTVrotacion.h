#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class Transform;
}

namespace game {

// The spectator camera's pose: just under the head, tilted down a little, with the head's pitch damped so a
// viewer is spared the player's nodding.
class camaraTVrotacion final : public platform::ComponentOf<camaraTVrotacion> {
public:
    platform::Ref<platform::Transform> cabeza;
    // Degrees added to the pitch; negative looks up.
    float rotacionExtra = -10;
    // Factor on the x component of the rotation, 1 keeps the head's pitch.
    float disminucionMovimiento = 0.45f;
    platform::Quaternion aux{1, 0, 0, 0};

    void Update() override;

    // The pose this camera takes, standing at `propia`, for a head pose.
    void Seguir(platform::Transform& propia, const platform::Transform& cabeza);
};

}  // namespace game
