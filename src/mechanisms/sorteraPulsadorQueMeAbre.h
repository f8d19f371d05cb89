#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

namespace game {

// Stand-in: a switch door that only tints a shot switch; lacks its leaves, cables, draw of red switches and restore.
class sorteraPulsadorQueMeAbre final : public platform::ComponentOf<sorteraPulsadorQueMeAbre> {
public:
    // Re-lights the cables and the open state from the switches; the stand-in has neither yet.
    void PonerCablesDelColorQueToqueSegunInterruptores() {}
    // Shows `pulsador` (a switch object with a mesh renderer) green or red.
    void cambiarMaterialPulsador(platform::GameObject& pulsador, bool verde);
};

}  // namespace game
