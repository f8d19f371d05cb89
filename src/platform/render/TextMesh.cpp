/*
 * Lists the text in its World's RenderRegistry when enabled and unlists it when disabled.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void TextMesh::OnEnable() { RenderRegistry::Of(world()).Add(*this); }
void TextMesh::OnDisable() { RenderRegistry::Of(world()).Remove(*this); }

}  // namespace platform
