#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class sorteraPulsadorQueMeAbre;

// Stand-in: a door's shootable switch with its colour, door and click; lacks finding its door and the restore.
class interruptorDisparableParaPuerta final : public platform::ComponentOf<interruptorDisparableParaPuerta> {
public:
    bool verde = false;
    platform::Ref<sorteraPulsadorQueMeAbre> quienEsMiPuertaSorteadora;

    void reproduceSonidoActivacion();
};

}  // namespace game
