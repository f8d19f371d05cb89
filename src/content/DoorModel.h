#pragma once
#include <string>

#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class GameObject;
}

namespace game {

class abrirPuertaSiMeAcerco;
class lanzarCubosTrampa;
class pulsadorAbreLaPuerta;
class sorteaQueInterruptorMeAbre;
class sorteraPulsadorQueMeAbre;
struct ModuleMaterials;

// The doors of the obstacle modules and what opens them, in the parent's local space (floor at y 0, the player
// coming from -z). A door fills an opening kAncho x kAlto centred at x in a wall at z (a ModuleBuilder::Muro
// 1.2 deep with that hole); its two leaves, each 1 deep, slide apart into the wall. The node named "Puerta"
// holds the leaves as children 0 ("puertaDerecha", the player's right) and 1 ("puertaIzquierda"); it is turned
// to face the player, so its local -x is the player's right.
class DoorModel {
public:
    static constexpr float kAncho = 3.24f, kAlto = 4;
    // Rows of switches on the wall's face either side of a switch door.
    static constexpr float kAlturaInterruptores = 5.5f, kPrimerInterruptor = 2.4f, kSeparacionInterruptores = 0.95f;

    explicit DoorModel(const ModuleMaterials& m);

    // The switch door in the middle of a wall at z, 8 red-or-green switches on each side of its face. The door
    // object is under a node "PuertaInterruptores", beside the panels "PanelIzquierdo" and "PanelDerecho".
    sorteraPulsadorQueMeAbre& PuertaInterruptores(platform::GameObject& padre, float z) const;
    // A pad door at (x, z) opened by one floor pad at `pulsador` (x, z).
    pulsadorAbreLaPuerta& PuertaPulsador(platform::GameObject& padre, float x, float z,
                                         const platform::Vector2& pulsador) const;
    // A pad door at (x, z) with three pads across the corridor at `zPulsadores` (right, centre and left at
    // x = xLado, 0, -xLado), only one of them there on each restore.
    sorteaQueInterruptorMeAbre& PuertaTresPulsadores(platform::GameObject& padre, float x, float z, float zPulsadores,
                                                    float xLado) const;
    // A door at (x, z) that opens while the player is in the volume reaching `alcance` before it, across the
    // corridor.
    abrirPuertaSiMeAcerco& PuertaProximidad(platform::GameObject& padre, float x, float z, float alcance) const;
    // A trap pad at (x, z) under a node "Trampa": stepped on, it drops two cubes from ceiling hatches 3.28 ahead
    // of it, 3.6 to its left and 3 to its right.
    lanzarCubosTrampa& Trampa(platform::GameObject& padre, const std::string& nombre, float x, float z) const;

    platform::MaterialPtr pulsadorRojo, pulsadorVerde, cableApagado, cableEncendido, hoja, borde, cubo, placa, placaTrampa;

private:
    platform::GameObject& Puerta(platform::GameObject& padre, float x, float z) const;
};

}  // namespace game
