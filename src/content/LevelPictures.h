#pragma once
#include <vector>

#include "platform/render/Texture.h"

namespace game {

class PlayerVR;

// A picture of every level, drawn by the game itself: each is the target of a one-shot camera looking down a
// short corridor in that level's look (sky, wall colour, glint), built far below the track on the "Fotos" layer.
class LevelPictures {
public:
    static constexpr int kLevels = 30;
    static constexpr int kWidth = 256, kHeight = 144;
    // Height of the stages: further from the track than any other camera's far plane.
    static constexpr float kAltura = -3000;
    // Between neighbouring stages, beyond the picture cameras' far plane.
    static constexpr float kSeparacion = 100;
    static constexpr float kLejania = 60;  // the picture cameras' far plane

    // Entry n - 1 pictures level n, with look (n - 1) mod the number of looks in `vr`. Built in the current World;
    // the pictures appear at the first frame drawn, and headless they keep their size and no pixels.
    static std::vector<platform::TexturePtr> Build(const PlayerVR& vr);
};

}  // namespace game
