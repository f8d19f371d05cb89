#pragma once
#include <array>

#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"

namespace game {

// Plays one run of the selected level through the player's own input path: it presses Return in the menu, then
// every frame at the input stage writes the axes "Horizontal" and "Vertical" into platform::Input. It steers
// through free gaps found by sphere casts ahead against solid colliders, slows down only as much as a sideways
// move needs, and otherwise runs flat out so that every time arch comes before the countdown ends. When that run
// is over it lets go, and the game stays in the menu. Register it after the scripted input source.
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

private:
    struct Plan {
        int carril = -1;
        float velocidad = 0;
        bool quieto = false;  // nothing is safe and the player's own spot is still open: stay in it
    };
    void Conducir();
    // Free distance ahead of a player standing at x, by casts at knee and head height looking `vista` ahead.
    float Libre(float x, float y, float z, float vista);
    void Mirar(int carril, const platform::Vector3& pos);

    Fase fase_ = Fase::esperando;
    bool returnPulsado_ = false;
    int carrilObjetivo_ = -1;
    std::array<float, kCarriles> libre_{};
    std::array<float, kCarriles> hasta_{};  // rig z up to which each lane was free when last cast
    std::array<float, kCarriles> desde_{};  // rig z of that cast
    std::array<float, kCarriles> altura_{}; // rig y of that cast
    std::array<int, kCarriles> edad_{};     // frames since that cast
    std::array<bool, kCarriles> visto_{};   // cast at this frame
    bool memoria_ = false;                  // the casts above belong to this run
    float zAnterior_ = 0;
    long long lanzamientos_ = 0;
};

}  // namespace game
