/*
 * Deactivates the whole object, not just this component, in Start.
 */
#include "mechanisms/ApagarEnStart.h"

#include "platform/core/GameObject.h"

namespace game {

void ApagarEnStart::Start() { gameObject().SetActive(false); }

}  // namespace game
