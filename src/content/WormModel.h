#pragma once
#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class GameObject;
}

namespace game {

class ControladorGusano;
struct ModuleMaterials;

// The worms of the worm modules: a chain of balls or boxes, with or without a head that has eyes and a mouth,
// standing in its burrow. The body goes down into the floor through the burrow, and the pieces it spits rest out
// of sight under the floor; the head waits over the burrow until the player comes near, then rises with the music,
// facing the player and lobbing pieces. Everything that shows harms by contact.
class WormModel {
public:
    struct Diseno {
        bool cuadros = false;  // box parts; otherwise balls
        bool cabeza = false;   // a head with eyes and a mouth
        int partes = 8;        // at most one per music band
        // Degrees the body rises from the floor: 90 stands straight up, less leans over towards the player.
        float inclinacion = 90;
        // Height of the head over the floor as the module comes on, and the band it is taken through.
        float alturaReposo = 0.4f, alturaMinima = 0.5f, alturaMaxima = 6;
        // How far across the floor the head may leave its place, and how fast it creeps towards the player there
        // (units per second).
        float radio = 0.6f, alcance = 0.25f;
        // Size of the head and of the tail's last part.
        float tamanoCabeza = 1.3f, tamanoCola = 1.0f;
    };

    // Units per second a spat piece leaves the mouth with at 72 frames per second.
    static constexpr float kVelocidadDisparo = 16;
    static constexpr float kMasaDisparo = 1;
    static constexpr float kDistanciaParaDisparar = 40;
    static constexpr int kDistanciaActivacion = 32;
    // Depth of the body's root (and of the resting pieces) under the burrow.
    static constexpr float kFondo = -2.5f;
    // Size of a spat piece, a tail part's: a lethal body at least a unit deep.
    static constexpr float kTamanoDisparo = 1.0f;
    // One part per band the music is read in.
    static constexpr int kMaximoPartes = 8;

    explicit WormModel(const ModuleMaterials& m);

    // A worm standing in `madriguera` (a burrow of a module), built with the module.
    ControladorGusano& Build(platform::GameObject& madriguera, const Diseno& d) const;

private:
    platform::MaterialPtr bolas_, cuadros_, cabeza_, cazadora_, boca_, ojo_, acento_;
};

}  // namespace game
