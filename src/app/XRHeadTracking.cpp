/*
 * Copies the tracked head pose to the player's head at the input stage and lifts head and hands by
 * one shared amount.
 */
#include "app/XRHeadTracking.h"

#include "flow/ConfortVR.h"
#include "flow/PlayerGenerico.h"
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/XR.h"

namespace game {

void XRHeadTracking::OnInput(platform::World&) {
    PlayerVR* player = PlayerVR::instance;
    if (!platform::XR::enabled() || !player || !player->cabeza) return;
    const platform::XR::Pose head = platform::XR::nodePose(platform::XRNode::Head);
    // If the raise came out as 0.4, a head tracked at 1.2 would go to 1.6 and the hands' parent to
    // 0.4.
    const float raise = ConfortVR::AlturaExtraSentado(head.position.y);
    player->cabeza->setLocalPosition(head.position + platform::Vector3(0, raise, 0));
    player->cabeza->setLocalRotation(head.rotation);
    // The hands hang from the rig, whose origin is the tracking space's.
    if (player->playerActual) player->playerActual->transform().setLocalPosition({0, raise, 0});
}

}  // namespace game
