/*
 * Forwards the player's trigger contacts to the session's events, if set.
 */
#include "app/PlayerContactWatch.h"

#include "app/SessionEvents.h"

namespace game {

void PlayerContactWatch::OnTriggerEnter(platform::Collider& other) {
    if (events) events->OnPlayerContact(other);
}

}  // namespace game
