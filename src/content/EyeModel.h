#pragma once
#include <string>

#include "platform/anim/AnimationCurve.h"

namespace platform {
class GameObject;
}

namespace game {

class ControladorOjoAsesino;
struct ModuleMaterials;
struct SceneMaterials;

// The killer eye's content: a dark eyeball with a glowing iris that sweeps around as the eye spins, embers in
// front of its gaze and a red glow. The eye is a solid sphere that kills on contact. It floats between local
// heights 10 and 11 of an anchor placed 10 below the lowest height of its centre.
class EyeModel {
public:
    // Music level to how far the embers close in on the iris.
    static platform::AnimationCurve Curva();
    static constexpr float kGiroMinimo = 20, kGiroMaximo = 140;

    // An eye of `diametro` over the module's floor at (x, z), its centre floating between `alturaMinima` and
    // `alturaMinima + 1`. Returns the eye (the object carrying ControladorOjoAsesino).
    static ControladorOjoAsesino& Build(platform::GameObject& padre, const std::string& nombre, float x,
                                        float alturaMinima, float z, float diametro, const ModuleMaterials& m,
                                        const SceneMaterials& e);
};

}  // namespace game
