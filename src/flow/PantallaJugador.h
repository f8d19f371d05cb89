#pragma once
#include "platform/core/Component.h"

namespace game {

class PlayerVR;

// What covers the player's view: the black fade and the cracked screen of a death, with the music falling silent.
// Owned by the player, whose component runs the sequences.
class PantallaJugador {
public:
    // Black for 2 s of game time, then 1 s of real time to reveal (or cover, with `activarPantallaNegra`).
    platform::Sequence AnimacionFade(PlayerVR& player, bool activarPantallaNegra);
    // Cracks fade in over 2 real seconds while the music's pitch and volume fall to 0, then 0.8 s of stillness;
    // ends by restoring the world and returning to the menu.
    platform::Sequence EfectoMuerte(PlayerVR& player);
};

}  // namespace game
