#pragma once
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace platform {

// A view into the world. Layers whose bit is clear in cullingMask are not drawn by it.
class Camera final : public ComponentOf<Camera> {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    int cullingMask = -1;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor = Color::Black();
    float fieldOfView = 90;  // vertical, degrees
    float nearClipPlane = 0.05f;
    float farClipPlane = 400;
    int depth = 0;  // cameras draw in increasing depth
};

}  // namespace platform
