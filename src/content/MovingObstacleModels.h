#pragma once
#include <initializer_list>
#include <string>

#include "platform/core/Types.h"

namespace platform {
class GameObject;
}

namespace game {

class ControladorObstaculos1;
class ControladorObstaculos2;
class ControladorObstaculos8;
class ControladorObstaculos27Fixed;
class ControladorObstaculos30;
class RotacionEnCadena;
struct ModuleMaterials;

// The moving pieces of obstacle modules, each group under the node that carries its controller, built in a
// segment's local space (z -10..10, floor at y 0, the corridor 20 wide and 8 high). Lethal pieces are solid,
// tagged "parteObstaculo" and at least 1 deep along z; their glowing trim has no collider.
class MovingObstacleModels {
public:
    // Three cubes at z[0..2] sliding across the corridor with the middle band ("Cubo1".."Cubo3").
    static ControladorObstaculos2& CubosDeslizantes(platform::GameObject& modulo, float z1, float z2, float z3,
                                                    const ModuleMaterials& m);

    // Fans turning in the x-y plane: one rotor "Aspa<i>" per hub, each with two crossed blades of `radio`.
    static ControladorObstaculos8& Ventiladores(platform::GameObject& modulo,
                                                std::initializer_list<platform::Vector3> ejes, float radio,
                                                const ModuleMaterials& m);

    struct Fila {
        float amplitud = 5.5f, frecuencia = 6, distancia = 0.9f;
    };
    // Weights hanging from a ceiling rail down the corridor's middle, one "Pendulo<i>" per z, swaying across it.
    static ControladorObstaculos27Fixed& Pendulos(platform::GameObject& modulo, std::initializer_list<float> zs,
                                                  const Fila& fila, const ModuleMaterials& m);

    // A weightless body: its centre, its size (edge of a block, diameter of a sphere) and the yaw of the forward
    // axis it first drifts along.
    struct Flotante {
        platform::Vector3 centro;
        float tamano = 1.5f;
        float rumbo = 0;
    };
    // Weightless dynamic bodies ("Flotante<i>"), blocks or spheres, pushed along their drift, inside an invisible
    // shell that only they meet in effect: it stands on "Ignore Raycast", tagged "bonus", so rays, shots and the
    // player pass it. Spheres get a random size at creation unless `conservarEscala`.
    static ControladorObstaculos30& Flotantes(platform::GameObject& modulo, std::initializer_list<Flotante> cuerpos,
                                              bool esferas, bool conservarEscala, const ModuleMaterials& m);

    // A chain of `partes` bars across the corridor ("Eslabon<i>", head first at `cabeza`, the rest behind it),
    // twisting 45 degrees every 1.5 s and trailing a guide "GuiaCadena" that drifts `deriva` either side in x
    // every `periodo` seconds.
    static RotacionEnCadena& Cadena(platform::GameObject& modulo, const platform::Vector3& cabeza, int partes,
                                    float largo, float deriva, float periodo, const ModuleMaterials& m);

    // A cube, a pyramid and a cylinder laid out at random each time the module shows, under an arch over the
    // corridor that never moves.
    static ControladorObstaculos1& PiezasAlAzar(platform::GameObject& modulo, float zArco, const ModuleMaterials& m);
};

}  // namespace game
