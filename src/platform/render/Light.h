#pragma once
#include "platform/core/Types.h"
#include "platform/render/RenderComponent.h"

namespace platform {

// A directional light shines along its transform's forward; a point light fades to nothing at `range`.
class Light final : public ComponentOf<Light, RenderComponent> {
public:
    enum class Type { Directional, Point };

    Type type = Type::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;  // world units, point lights only

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
