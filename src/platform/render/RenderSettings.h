#pragma once
#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"
#include "platform/render/Material.h"

namespace platform {

// The scene's sky, fog and ambient light; one per World.
class RenderSettings final : public WorldSystem {
public:
    explicit RenderSettings(World&) {}
    static RenderSettings& Current();

    // Drawn by cameras that clear to Skybox: "_SkyTint" overhead fading to "_GroundColor" at and below the horizon.
    MaterialPtr skybox;
    bool fog = true;
    Color fogColor{0.02f, 0.02f, 0.05f, 1};
    float fogStartDistance = 40;  // world units from the camera where fog begins
    float fogEndDistance = 95;    // and where it hides everything
    Color ambientLight{0.2f, 0.2f, 0.25f, 1};

    struct SkyColors {
        Color top;
        Color horizon;
    };
    // The sky's two colours; a material missing one falls back to "_Color" (top) and half the top (horizon).
    static SkyColors SkyColorsOf(const Material& sky);
};

}  // namespace platform
