#pragma once
#include <cstddef>

namespace game {

class PlayerVR;

// The look of the selected level: sky, and floor and wall colours on the shared materials.
class DecoradoDelNivel {
public:
    // (nivel - 1) mod looks, never negative; -1 when there are no looks.
    static int Indice(int nivel, std::size_t looks);
    static void AplicarCielo(const PlayerVR& player);
    static void AplicarSueloYPared(const PlayerVR& player);
};

}  // namespace game
