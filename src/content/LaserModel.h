#pragma once
#include <string>

#include "platform/anim/AnimationCurve.h"

namespace platform {
class GameObject;
}

namespace game {

class ControladorLaser;
struct ModuleMaterials;
struct SceneMaterials;

// The laser's content: a glowing upright beam between two emitter heads that ride a rail on the floor and one
// overhead. The beam is a solid box, 1.2 deep along z, that kills on contact. Its sweep runs along the laser's
// local x from -2 to 2, so the laser is scaled along x to span the part of the corridor it guards; the beam's
// parts undo that scale, so they keep their own widths.
class LaserModel {
public:
    // Widths across x, in world units: what the beam kills, its bright core and its glow.
    static constexpr float kAnchoColision = 0.3f, kAnchoNucleo = 0.1f, kAnchoResplandor = 0.45f;
    static constexpr float kFondoColision = 1.2f;

    // Band level to sweep amount: only the loud moments of a band make the beam cross.
    static platform::AnimationCurve Curva();

    // A laser whose beam, `alto` tall over the floor at z, sweeps across x = centroX - medioBarrido ..
    // centroX + medioBarrido. Returns the laser (the object carrying ControladorLaser).
    static ControladorLaser& Build(platform::GameObject& padre, const std::string& nombre, float centroX, float z,
                                   float medioBarrido, float alto, const ModuleMaterials& m, const SceneMaterials& e);
};

}  // namespace game
