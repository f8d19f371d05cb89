#pragma once
#include <string_view>

namespace platform {

// What a shader name means to the renderer. Materials keep the name; the renderer looks it up every frame.
class Shader {
public:
    enum class Model {
        Lit,        // Blinn-Phong: "_Color" diffuse, "_SpecColor" specular, "_EmissionColor" glow, fog
        Unlit,      // "_Color" plus "_EmissionColor", fog
        Skybox,     // a sky gradient from "_SkyTint" (top) and "_GroundColor" (horizon)
        Particles,  // camera-facing quads tinted by "_Color" (or "_TintColor")
    };

    std::string_view name;
    Model model;

    // Null for a name nobody registered.
    static const Shader* Find(std::string_view name);
    // The model of `name`, Lit for unknown names.
    static Model ModelOf(std::string_view name);
};

}  // namespace platform
