/*
 * Lists the light in its world's RenderRegistry when enabled and takes it out when disabled.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void Light::OnEnable() { RenderRegistry::Of(world()).Add(*this); }
void Light::OnDisable() { RenderRegistry::Of(world()).Remove(*this); }

}  // namespace platform
