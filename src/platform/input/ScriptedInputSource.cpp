/*
 * Turns real time into script time each frame: 10 s elapsed plus 0.5 pending, origin 8, gives 2.5.
 */
#include "platform/input/ScriptedInputSource.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace platform {

void ScriptedInputSource::OnInput(World& world) {
    const double now = Time::unscaledTimeAsDouble() + world.pendingRealSeconds() - origin_;
    if (now >= 0.0) script_.Apply(now);
}

}  // namespace platform
