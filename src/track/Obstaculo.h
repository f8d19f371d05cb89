#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class Tramo;

// One arrangement of obstacles inside a segment. It owns no enemies: when switched on it borrows them from its
// segment's pools and puts them on its own drone and turret places.
class Obstaculo final : public platform::ComponentOf<Obstaculo> {
public:
    enum TipoTramo {
        Basico = 0,
        Dianas = 1,
        Martillos = 2,
        GusanosBolasSimple = 3,
        GusanosCuadrosSimple = 4,
        GusanosBolasCabeza = 5,
        GusanosCuadrosCabeza = 6,
        FlechasVelocidad = 7,
        FlechasLaterales = 8,
        PuertasPulsaSuelo = 9,
        PuertasPulsaTrampa = 10,
        PuertasDianas = 11,
        OjoGigante = 12,
        Laser = 13,
        SinGravedad = 14,
    };
    static constexpr int kNumeroDeTipos = 15;

    // 0 is easy; easy basic modules are offered twice as often.
    int dificultad = 0;
    // Drone places, also used for mines.
    bool tengoDrones = false;
    // Turret places, also used for floor mortars.
    bool tengoTorretas = false;
    // Open space: ceiling and walls are left to chance whatever the two flags below say.
    bool enElEspacio = false;
    bool techoObligatorio = false, paredObligatoria = false, sueloObligatorio = false;
    bool puedoTenerMorterosEnPared = true;
    // Written by the segment each time it is filled: a plain wall on that side and wall mortars allowed.
    bool tengoParedNormalDondeColocaraMorterosDerecha = false;
    bool tengoParedNormalDondeColocaraMorterosIzquierda = false;
    std::vector<platform::Ref<platform::GameObject>> esferasBonusGO;
    // Children of "PosicionesDrones": each has no child (stay put), one (a fixed point) or two (a path).
    std::vector<platform::Ref<platform::Transform>> posicionesDrones;
    // Children of "PosicionesTorretas"; only their local x and z are used.
    std::vector<platform::Ref<platform::Transform>> posicionesTorretas;
    bool tapoLaVisionBastante = false;
    int tipoTramo = Basico;
    platform::Ref<Tramo> m_tramo;

    void Awake() override;
    void OnEnable() override;

    void PonerEnemigosEnPosicion();
    void PonerDrones();
    void PonerTorretas();
    void PonerMinas();
    void PonerMorteros(bool enPared);
    void PonerTorretasPared() { PonerMorteros(true); }

    // The game's name of a module kind; empty for a value outside 0..14.
    static std::string_view NombreTipo(int tipo);

    // Spread of wall mortars on the segment's side walls (local units of the mortar pool).
    static constexpr float kAlturaMinimaMorteroPared = 7.5f, kAlturaMaximaMorteroPared = 15.0f;
    static constexpr float kZMaximaMorteroPared = 6.3f;
    static constexpr float kSeparacionMorterosPared = 2.5f;
    static constexpr int kIntentosMorteroPared = 20;

private:
    enum class Clase { dron, torreta, mina, mortero };
    // Percent chance that a place gets an enemy, with `colocados` of the kind already placed in this module.
    static float Probabilidad(Clase clase, float tramosCompletados, int colocados);
};

}  // namespace game
