#pragma once
#include <cstdint>

namespace platform {

// What the last frame drew, over every camera and the overlays.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;  // meshes drawn (an instanced draw counts each copy)
    std::int64_t triangles = 0;
    int cameras = 0;
    int culled = 0;  // mesh renderers a camera skipped because their bounds were outside its view
};

}  // namespace platform
