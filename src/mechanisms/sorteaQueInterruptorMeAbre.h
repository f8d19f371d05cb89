#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// Draws which one of a pad door's three pads is there on each restore; the farther pads need the extra cables.
class sorteaQueInterruptorMeAbre final : public platform::ComponentOf<sorteaQueInterruptorMeAbre> {
public:
    platform::Ref<platform::GameObject> interruptorDerecha, interruptorCentro, interruptorIzquierda;
    // cable6 reaches the centre pad, cable7 goes on to the left one.
    platform::Ref<platform::GameObject> cable6, cable7;

    void OnEnable() override;
    void Start() override;

    void RefrescarNivel();
    // Shows the pad of draw `k`: 1 right, 2 centre, 3 left.
    void MostrarSorteo(int k);
};

}  // namespace game
