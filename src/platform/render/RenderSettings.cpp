/*
 * Fetches the current World's settings and reduces a sky material to two colours.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/World.h"

namespace platform {

RenderSettings& RenderSettings::Current() { return World::Current().GetOrCreate<RenderSettings>(); }

RenderSettings::SkyColors RenderSettings::SkyColorsOf(const Material& sky) {
    SkyColors c;
    c.top = sky.HasColor("_SkyTint") ? sky.GetColor("_SkyTint") : sky.GetColor("_Color");
    // Without "_GroundColor", a top of (0.4, 0.6, 0.8) gives (0.2, 0.3, 0.4), with alpha 1
    // whatever the top's alpha.
    c.horizon = sky.HasColor("_GroundColor") ? sky.GetColor("_GroundColor")
                                             : Color{c.top.r * 0.5f, c.top.g * 0.5f, c.top.b * 0.5f, 1};
    return c;
}

}  // namespace platform
