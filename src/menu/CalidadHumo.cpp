/*
 * Destroys its own object at Start unless Debugs exists and reports isQuest.
 */
#include "menu/CalidadHumo.h"

#include "flow/Debugs.h"
#include "platform/core/World.h"

namespace game {

void CalidadHumo::Start() {
    if (!(Debugs::instance && Debugs::instance->isQuest)) platform::Destroy(gameObject());
}

}  // namespace game
