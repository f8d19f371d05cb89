#include "platform/render/RenderSettings.h"

#include "platform/core/World.h"

namespace platform {

RenderSettings& RenderSettings::Current() { return World::Current().GetOrCreate<RenderSettings>(); }

}  // namespace platform
