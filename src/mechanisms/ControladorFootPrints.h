#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class PlayerVR;

// Footprints left along the moving player's path, alternately left and right of the head, from a pool of its
// own children; a run's end hides them all.
class ControladorFootPrints final : public platform::ComponentOf<ControladorFootPrints> {
public:
    // Placed only while the player's speed is above this, units per second.
    static constexpr float kVelocidadMinima = 0.2f;
    // Each side of the head's x.
    static constexpr float kSeparacion = 0.2f;
    // World height of a footprint's root; the template draws its print below it, on the floor.
    static constexpr float kAltura = 0.75f;
    // Ahead of the head's z.
    static constexpr float kAdelanto = 0.3f;

    platform::Ref<platform::GameObject> footPrintPrefab;
    int cantidadFootPrints = 24;
    std::vector<platform::Ref<platform::Transform>> poolFootPrtints;
    platform::Ref<platform::Transform> cabezaJugador;
    platform::Ref<PlayerVR> player;
    bool pongoDerecha = false;
    int indexSiguienteEnElPool = 0;
    // Seconds between two placing attempts.
    float esperaParaPoner = 0.2f;

    void Start() override;

    void ColocarFootPrint();
    void ApagarFootPrints();

private:
    platform::Sequence PonerFootPrints();
};

}  // namespace game
