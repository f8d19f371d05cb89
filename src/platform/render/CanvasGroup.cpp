/*
 * Registers the overlay with its world's RenderRegistry when enabled and removes it when disabled.
 */
#include "platform/render/CanvasGroup.h"

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void CanvasGroup::OnEnable() { RenderRegistry::Of(world()).Add(*this); }
void CanvasGroup::OnDisable() { RenderRegistry::Of(world()).Remove(*this); }

}  // namespace platform
