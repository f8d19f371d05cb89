#include "platform/input/ScriptedInputSource.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace platform {

void ScriptedInputSource::OnInput(World& world) {
    script_.Apply(Time::unscaledTimeAsDouble() + world.pendingRealSeconds());
}

}  // namespace platform
