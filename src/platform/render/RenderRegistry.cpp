/*
 * Finds or creates a World's registry and queues cameras for a single render.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace platform {

RenderRegistry& RenderRegistry::Of(World& world) { return world.GetOrCreate<RenderRegistry>(); }

void RenderRegistry::RequestRender(Camera& camera) {
    // A camera already waiting is not queued twice, so repeated requests before the list is
    // cleared leave one entry.
    if (!IsRenderRequested(camera)) renderRequests.emplace_back(&camera);
}

bool RenderRegistry::IsRenderRequested(const Camera& camera) const {
    for (const Ref<Camera>& r : renderRequests)
        if (r.get() == &camera) return true;
    return false;
}

}  // namespace platform
