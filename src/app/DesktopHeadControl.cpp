/*
 * Adds each frame's mouse motion and stick deflection to a stored yaw and pitch, then writes both
 * to the player's head as a whole new local rotation.
 */
#include "app/DesktopHeadControl.h"

#include <algorithm>
#include <cmath>

#include "flow/PlayerVR.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace game {

void DesktopHeadControl::OnInput(platform::World&) {
    PlayerVR* player = PlayerVR::instance;
    if (!player || !player->cabeza) return;
    // Paused game time still lets the player look around, as a headset would.
    glm::vec2 d = platform::Input::mouseDelta() * sensitivity;
    const float dt = platform::Time::unscaledDeltaTime();
    // The stick gives a speed and is scaled by time; the mouse delta is already a distance.
    d.x += platform::Input::GetAxis("stickDerechoHorizontal") * stickSpeed * dt;
    d.y -= platform::Input::GetAxis("stickDerechoVertical") * stickSpeed * dt;
    yaw_ += d.x;
    pitch_ = std::clamp(pitch_ + d.y, -85.0f, 85.0f);
    // Keeps the float small without changing the direction: 370 becomes 10.
    if (yaw_ > 360 || yaw_ < -360) yaw_ = std::fmod(yaw_, 360.0f);
    player->cabeza->setLocalRotation(platform::Quaternions::Euler(pitch_, yaw_, 0));
}

}  // namespace game
