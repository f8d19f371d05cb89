/*
 * Keeps the first instance alive across scenes, destroys later duplicates and turns isQuest off in
 * Start.
 */
#include "flow/Debugs.h"

#include "platform/core/World.h"

namespace game {

void Debugs::Awake() {
    if (instance && instance.get() != this) {
        platform::Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().keepAcrossScenes = true;
}

void Debugs::Start() { isQuest = false; }

}  // namespace game
