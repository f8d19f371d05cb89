#pragma once
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// A two-state indicator of the menu (which weapon mode, which control mode is on): one look for off, one for on.
struct BotonConDosEstados {
    platform::Ref<platform::GameObject> botonApagado;
    platform::Ref<platform::GameObject> botonEncendido;
    bool encendido = false;

    void CambiarEstadoActual(bool encender);
};

}  // namespace game
