#pragma once
#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"
#include "platform/render/Material.h"

namespace platform {

// The scene's sky and fog; one per World.
class RenderSettings final : public WorldSystem {
public:
    explicit RenderSettings(World&) {}
    static RenderSettings& Current();

    MaterialPtr skybox;
    bool fog = true;
    Color fogColor{0.02f, 0.02f, 0.05f, 1};
    float fogStartDistance = 40;
    float fogEndDistance = 95;
    Color ambientLight{0.2f, 0.2f, 0.25f, 1};
};

}  // namespace platform
