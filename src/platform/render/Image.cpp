/*
 * Trims an overlay rectangle to its filled share of the width, and keeps the component listed in
 * its world's RenderRegistry between enable and disable.
 */
#include "platform/render/Image.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void Image::FilledRect(Vector2& min, Vector2& max) const {
    min = anchorMin;
    max = anchorMax;
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    float width = (anchorMax.x - anchorMin.x) * f;
    // Anchors 0.2 to 0.6 at half fill from the right give width 0.2, so min.x becomes 0.4.
    if (fillOrigin == FillOrigin::Left)
        max.x = anchorMin.x + width;
    else
        min.x = anchorMax.x - width;
}

void Image::OnEnable() { RenderRegistry::Of(world()).Add(*this); }
void Image::OnDisable() { RenderRegistry::Of(world()).Remove(*this); }

}  // namespace platform
