#pragma once
#include <array>
#include <vector>

#include "enemies/Enemigo.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace game {

class BotonMenu;
class CrossbowShoot;
class ControladorGusano;
class ControladorLaser;
class DisparadorTargets;
class interruptorDisparableParaPuerta;
class lanzarCubosTrampa;
class pulsadorAbreLaPuerta;

// Plays one run of the selected level through the player's own input path: it shoots the start button in the menu
// (or presses Return where there is none), then
// every frame at the input stage writes the axes "Horizontal" and "Vertical" into platform::Input. It steers
// through free gaps found by sphere casts ahead against solid colliders, keeps out of the way of the enemy shots
// in flight, slows down only as much as a sideways move needs, and otherwise runs flat out so that every time arch
// comes before the countdown ends. Meanwhile it turns the head (which carries the blaster without a headset)
// towards the nearest awake enemy in view and holds the fire key (left Ctrl) while the blaster's own ray would hit
// it, letting go when the blaster overheats. When that run is over it lets go, and the game stays in the menu.
// Register it after the scripted input source.
// What a cast saw is kept as the track position up to which its lane is free: the lanes the player stands on, crosses
// towards its target or has come alongside an obstacle in are cast again every frame, the others in turn.
class Autopilot final : public platform::WorldSystem {
public:
    void OnInput(platform::World& world) override;

    enum class Fase { esperando, jugando, terminado };
    Fase fase() const { return fase_; }

    static constexpr int kCarriles = 17;  // lanes at x = -8 .. 8, one unit apart
    static constexpr float kVista = 30;   // how far ahead the casts look, units
    // Wider than the player (0.3) so that two free lanes cover every position between them, and a little under half
    // the lane spacing so that an edge halfway between lanes is clearly on one side.
    static constexpr float kRadio = 0.48f;
    static constexpr float kMargen = 0.6f;        // distance kept from anything ahead, units
    static constexpr float kReaccion = 0.1f;      // seconds of travel allowed for before a move takes effect
    static constexpr float kCosteLateral = 0.3f;  // free distance a lane must gain per unit of sideways travel
    // A lane away from the player's path is cast again after this many frames or this much forward travel.
    static constexpr int kRefresco = 16;
    static constexpr float kTramoGuardado = 10;

    // Sphere casts made since the autopilot began.
    long long lanzamientos() const { return lanzamientos_; }
    // The enemy or bonus target it aims at now, null for none.
    const platform::Component* objetivo() const { return objetivo_.get(); }

    static constexpr float kAlcanceDisparo = 65;   // enemies further ahead than this are left alone, units
    static constexpr float kConoDeVista = 70;      // half-angle around the run's direction it looks within, degrees
    static constexpr float kGiroCabeza = 30;       // head turn rate towards the aim, per second of real time
    static constexpr float kSuavizadoAvance = 0.2f;  // share of the last frame's speed in the smoothed one
    static constexpr float kPesoSalida = 0.1f;  // worth of a unit of room beyond a lane when nothing is safe
    static constexpr float kPreferenciaTorretas = 25;  // units nearer than it is a risen turret counts as
    static constexpr float kPreferenciaMinas = 40;     // a chasing mine, which explodes when it arrives
    static constexpr float kPreferenciaMorteros = 0;   // as a drone
    static constexpr float kPreferenciaInterruptores = 60;  // a red switch: its door stays shut until it is green
    static constexpr float kPreferenciaPulsador = 40;  // free distance a door pad's lane is worth: its door is shut
    static constexpr float kLadoTrampa = 1.2f + 0.3f;  // a trap pad's half-width and the player's
    static constexpr float kFijarInterruptor = 4;  // degrees from a switch within which the aim snaps onto it
    static constexpr float kGiroAsentado = 1.5f;  // degrees a frame the head may still turn when it shoots a switch
    static constexpr float kCentroInterruptor = 0.3f;   // units a shot at a switch may pass from its middle
    static constexpr float kEsperaInterruptor = 0.6f;  // real seconds a shot switch is left for the bullet to land
    static constexpr float kEsperaTrasRecalentar = 0.15f;  // seconds the trigger is let go after an overheat
    static constexpr float kHorizonteDisparos = 1.5f;  // seconds of an enemy shot's flight looked ahead
    static constexpr int kPasosDeVuelo = 54;          // points checked along that flight
    static constexpr float kMargenDisparo = 1.0f;      // units kept from an enemy shot along the track
    static constexpr float kCambioDeVelocidad = 30;   // units per second squared the run's speed may change by
    static constexpr float kAnchoDisparo = 0.3f + 0.15f + 0.3f;  // the player's half-width, a shot's radius, a margin
    static constexpr float kAnchoLaser = 0.3f + 0.15f + 0.5f;    // the same beside a laser's beam
    static constexpr float kHorizontePiezas = 1.2f;  // seconds a moving piece's motion is carried ahead
    static constexpr int kPasosPiezas = 36;          // points checked along it
    static constexpr float kAnchoPieza = 0.3f + 0.4f;  // the player's half-width and a margin beside a piece
    static constexpr int kPuntosBarra = 8;           // points along each half of a spinning bar
    static constexpr float kMargenPieza = 0.5f;      // units kept from a moving piece along the track

private:
    struct Plan {
        int carril = -1;
        float velocidad = 0;
        bool quieto = false;  // nothing is safe and the player's own spot is still open: stay in it
        bool seguro = false;  // a lane with a safe speed, moving pieces included, was found
    };
    void Conducir();
    // Free distance ahead of a player standing at x, by casts at knee and head height looking `vista` ahead.
    float Libre(float x, float y, float z, float vista);
    // Something solid overlaps a player standing at x now.
    bool Ocupado(float x, float y, float z) const;
    void Mirar(int carril, const platform::Vector3& pos);
    // Lowers `tope_` in the lanes where an enemy shot in flight may meet the player, who runs at `lento` to
    // `rapido` units per second.
    void EsquivarDisparos(const platform::Vector3& pos, float lento, float rapido);
    void VigilarDisparos(const platform::GameObject* plantilla, const platform::Vector3& pos, float lento,
                         float rapido);
    // The same for one thing flying from `p` at `v`, falling when `caida`.
    void VigilarVuelo(const platform::Vector3& p, const platform::Vector3& v, bool caida, const platform::Vector3& pos,
                      float lento, float rapido);
    // Aims and fires for this frame; lets go of everything outside a run.
    void Disparar(bool jugando);
    // In the menu: aims at the start button and shoots it.
    void Empezar();
    // Lets go of the fire key if the autopilot holds it.
    void SoltarGatillo();
    platform::Component* ElegirObjetivo(const platform::Vector3& cabeza, const platform::Vector3& boca, int mascara,
                                        platform::Vector3& punto);
    // Whether a ray from `desde` with the blaster's mask first meets `objetivo` (an enemy or a bonus target).
    // Whether the blaster's ray meets `objetivo`'s own collider close to its middle, away from its neighbours.
    bool AlCentro(const platform::Component& objetivo, const platform::Transform& boca, int mascara) const;
    bool EnLaMira(const platform::Component& objetivo, const platform::Vector3& desde, const platform::Vector3& hacia,
                  float alcance, int mascara) const;

    Fase fase_ = Fase::esperando;
    bool returnPulsado_ = false;
    platform::Ref<BotonMenu> botonIniciar_;
    int carrilObjetivo_ = -1;
    std::array<float, kCarriles> libre_{};
    std::array<float, kCarriles> hasta_{};  // rig z up to which each lane was free when last cast
    std::array<float, kCarriles> desde_{};  // rig z of that cast
    std::array<float, kCarriles> altura_{}; // rig y of that cast
    std::array<int, kCarriles> edad_{};     // frames since that cast
    std::array<bool, kCarriles> visto_{};   // cast at this frame
    std::array<float, kCarriles> tope_{};   // rig z from which an enemy shot will be in each lane, this frame
    std::array<float, kCarriles> topeDirectos_{};  // the same for the shots flying straight (drones, turrets, mines)
    bool memoria_ = false;                  // the casts above belong to this run
    float zAnterior_ = 0;
    float avance_ = 0;                      // the rig's forward speed at the last frame, units per second
    long long lanzamientos_ = 0;
    platform::Ref<platform::Component> objetivo_;
    // Every bonus target of the scene, found once: modules are built before the first run and never added to.
    std::vector<platform::Ref<DisparadorTargets>> dianas_;
    std::vector<platform::Ref<ControladorGusano>> gusanos_;  // the same for the worms
    std::vector<platform::Ref<ControladorLaser>> laseres_;   // and the lasers
    // The solid pieces of everything that moves on its own (hammers, fans, pendulums, sliding cubes, pushed spheres,
    // chains, trap cubes), grouped under the object that moves them, with where each was at the last frame.
    struct Pieza {
        platform::Ref<platform::Collider> collider;
        platform::Vector3 antes{0};
        float angulo = 0;  // a spinning bar's long axis in the x-y plane at the last frame, radians
        bool vista = false;
    };
    // How a group's pieces are carried ahead: along their last motion; swinging on the root's z axis (hammers);
    // swaying along x about the root's x (pendulums); easing towards the music's target (sliding cubes); or
    // turning about their middle at their last rate (chain bars), as points along the bar; or, for fan blades,
    // whose band may turn them either way at any moment, at their full rate both ways.
    enum class Modelo { lineal, pendulo, vaiven, deslizante, giro, aspa };
    struct Grupo {
        platform::Ref<platform::GameObject> raiz;
        std::size_t desde = 0, hasta = 0;
        Modelo modelo = Modelo::lineal;
        float antes = 0;     // the swing's angle (degrees) or the sway's phase (radians) at the last frame
        bool visto = false;  // `antes` belongs to the last frame
    };
    // Every door switch, and the ones shot at lately with the real seconds left before they may be shot again:
    // a second bullet on its way would turn a switch back to red.
    std::vector<platform::Ref<interruptorDisparableParaPuerta>> interruptores_;
    std::array<platform::Ref<interruptorDisparableParaPuerta>, 4> disparados_;
    std::array<float, 4> esperaDisparados_{};
    // Door pads to step on and trap pads to keep off, found once like the switches.
    std::vector<platform::Ref<pulsadorAbreLaPuerta>> pulsadores_;
    std::vector<platform::Ref<lanzarCubosTrampa>> trampas_;
    int carrilPulsador_ = -1;  // the lane of the nearest pad still to step on ahead, this frame
    float zPulsador_ = 0;      // and its z
    void VigilarPulsadores(const platform::Vector3& pos);
    std::vector<Pieza> piezas_;
    std::vector<Grupo> grupos_;
    void ReunirPiezas(platform::World& world);
    void VigilarPiezas(const platform::Vector3& pos, float lento, float rapido);
    // Where moving pieces will be: lanes c0..c1 between z0 and z1, t seconds from now; filled every frame.
    struct Muestra {
        float t, z0, z1;
        int c0, c1;
    };
    static constexpr int kMuestras = 4096;
    std::array<Muestra, kMuestras> enCamino_{};
    int muestras_ = 0;
    static bool SeAbreAlLlegar(const platform::Collider& c);
    static constexpr float kFondoHoja = 1.1f;  // a door leaf's depth, and a little, looked past
    float LimitarPorPiezas(int j, float x, float lateral, float v, float lento, float z) const;
    // Closes every lane within `ancho` of `x` from z on, for this frame.
    void Cerrar(float x, float ancho, float z);
    // Notes the lanes a piece at `s` (half sizes `e`) `t` seconds from now will be in, if the player could be
    // level with it then.
    void CerrarEn(const platform::Vector3& s, const platform::Vector3& e, float t, const platform::Vector3& pos,
                  float lento, float rapido);
    // The shot templates of drones, turrets, mines and mortars, looked up at the first frame of play.
    std::array<platform::Ref<platform::GameObject>, 4> plantillas_;
    bool plantillasBuscadas_ = false;
    bool disparando_ = false;               // the fire key is held
    float esperaRecalentado_ = 0;           // real seconds left of letting go after an overheat
    bool cabezaGirada_ = false;             // the head was turned away from straight ahead
};

}  // namespace game
