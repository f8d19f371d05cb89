#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace game {

// The input actions of the current frame, written by the rig and read by the player, the motion and the weapons.
class AccionesJugador final : public platform::ComponentOf<AccionesJugador> {
public:
    static inline platform::Ref<AccionesJugador> instance;

    float triggerDerecho = 0, triggerIzquierdo = 0;  // 0..1
    platform::Vector2 stickDerecho{0, 0}, stickIzquierdo{0, 0};  // each axis -1..1
    bool recolocar = false;  // true in the frame the recentre button went down
    bool pause = false;      // true in the frame the pause action went down

    void Awake() override { instance = this; }
};

}  // namespace game
