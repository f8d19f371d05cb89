#include "platform/render/RenderRegistry.h"

#include "platform/core/World.h"

namespace platform {

RenderRegistry& RenderRegistry::Of(World& world) { return world.GetOrCreate<RenderRegistry>(); }

}  // namespace platform
