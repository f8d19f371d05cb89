#pragma once
#include "platform/core/Component.h"

namespace game {

class SessionEvents;

// Sits on the player's object after PlayerVR and hears the same trigger contacts, so the events log can say what
// a death touched and when an arch was passed.
class PlayerContactWatch final : public platform::ComponentOf<PlayerContactWatch> {
public:
    SessionEvents* events = nullptr;  // outlives the World

    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
