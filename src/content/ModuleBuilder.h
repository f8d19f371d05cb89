#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "content/TrackContent.h"
#include "mechanisms/PisandoFlechas.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class GameObject;
}

namespace game {

class Obstaculo;
struct ModuleMaterials;
struct SceneMaterials;

// One-line pieces for describing obstacle modules in a segment's local space (z -10..10, floor at y 0, the
// corridor 20 wide and 8 high). Lethal pieces are solid boxes at least 1 deep along z.
class ModuleBuilder {
public:
    struct Banderas {
        int dificultad = 0;
        bool tapa = false;     // blocks the view enough
        bool espacio = false;  // open space
        bool techo = false, pared = false, suelo = false;
        bool morterosEnPared = true;
    };
    // A hole in a wall across the corridor, from the floor up to `arriba`.
    struct Hueco {
        float x0, x1, arriba;
    };
    // A drone place: one fixed point or the two ends of a path; a mine floats at the first.
    struct LugarDron {
        std::vector<platform::Vector3> puntos;
    };

    ModuleBuilder(platform::GameObject& obstaculos, const SceneMaterials& escena, const ModuleMaterials& modulos);

    Obstaculo& Modulo(const std::string& nombre, int tipo, Banderas banderas);
    platform::GameObject& Bloque(Obstaculo& m, const std::string& nombre, const platform::Vector3& centro,
                                 const platform::Vector3& tamano);
    // Floor to ceiling, `ancho` across in x and z.
    platform::GameObject& Pilar(Obstaculo& m, const std::string& nombre, float x, float z, float ancho = 1.2f);
    // A wall across the whole corridor at `z`, `fondo` deep, with holes (sorted by x, not overlapping).
    platform::GameObject& Muro(Obstaculo& m, const std::string& nombre, float z, std::initializer_list<Hueco> huecos,
                               float fondo = 1.2f);
    // A hollow frame standing on the floor: two posts and a lintel around an opening of `ancho` x `alto`.
    platform::GameObject& Portico(Obstaculo& m, const std::string& nombre, float x, float z, float ancho, float alto);
    // Something to look at that never touches: no collider.
    platform::GameObject& Adorno(platform::GameObject& padre, const std::string& nombre,
                                 const platform::Vector3& centro, const platform::Vector3& tamano,
                                 const platform::MaterialPtr& material);
    platform::GameObject& Adorno(Obstaculo& m, const std::string& nombre, const platform::Vector3& centro,
                                 const platform::Vector3& tamano, const platform::MaterialPtr& material);
    // A burrow in the floor, a dark hole in a warm ring; a worm stands in it, built under the returned node.
    platform::GameObject& Madriguera(Obstaculo& m, float x, float z);
    // A group of floor arrows at (x, z), all pointing one way drawn from `posibles` when the module first shows;
    // stood on, they push the player sideways or change its speed. Returns the group.
    platform::GameObject& Flechas(Obstaculo& m, std::initializer_list<platform::Vector2> lugares,
                                  std::initializer_list<PisandoFlechas::DireccionFlechas> posibles);
    // A pop-out bonus target in its ring housing, the housing's centre at `centro` on a wall's face: one on a side
    // wall (|x| >= 9) faces the corridor at 45 degrees, any other faces the oncoming player. Returns the target,
    // which the module's target starter switches on.
    platform::GameObject& Diana(platform::GameObject& padre, const std::string& nombre,
                                const platform::Vector3& centro);
    platform::GameObject& Esfera(platform::GameObject& padre, const std::string& nombre,
                                 const platform::Vector3& centro);

    void Drones(Obstaculo& m, std::initializer_list<LugarDron> lugares);
    // Turret places by (x, z): turrets and floor mortars stand on the floor there.
    void Torretas(Obstaculo& m, std::initializer_list<platform::Vector2> lugares);
    // A group of bonus spheres shown on some appearances of the module.
    void GrupoBonus(Obstaculo& m, std::initializer_list<platform::Vector3> esferas);
    // Bonus spheres shown on every appearance of the module.
    void EsferasFijas(Obstaculo& m, std::initializer_list<platform::Vector3> esferas);
    // Bonus targets started by the module each time it is switched on, each after its own short delay.
    void Dianas(Obstaculo& m, std::initializer_list<platform::Vector3> caras);
    // A stack of crates (cubes of `lado`) that shots knock loose and the restore puts back.
    platform::GameObject& Cajas(Obstaculo& m, const std::string& nombre, float lado,
                                std::initializer_list<platform::Vector3> cajas);

    const ModuleMaterials& materiales() const { return modulos_; }
    const SceneMaterials& escena() const { return escena_; }

    static constexpr float kAncho = TrackContent::kHalfWidth;
    static constexpr float kAlto = TrackContent::kHeight;

private:
    platform::GameObject& obstaculos_;
    const SceneMaterials& escena_;
    const ModuleMaterials& modulos_;
};

}  // namespace game
