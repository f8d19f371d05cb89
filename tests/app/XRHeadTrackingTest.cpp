/*
 * Feeds made-up head poses to the XR layer and checks that the player's head takes them over, with
 * the seated lift added to the head and to the object that carries the hands. A new pose or seated
 * setting shows only once frames have been run, so each change is followed by Frames before the
 * checks.
 */
#include <gtest/gtest.h>

#include "app/XRHeadTracking.h"
#include "flow/ConfortVR.h"
#include "flow/PlayerGenerico.h"
#include "flow/PlayerVR.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/XR.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::Vector3;
using platform::XR;
using platform::XRNode;

namespace {

// On a headset the player's head is the tracked one, and a seated player is lifted, hands and all, to standing
// height.
class HeadTracking : public GameFixture {
protected:
    void LaunchOnAHeadset() {
        Launch({}, [](platform::World& world) {
            XR::SetEnabled(true);
            XR::SetRemoteConnected(XRNode::RightHand, true);
            world.AddSystem(std::make_unique<XRHeadTracking>(world));
        });
    }
    static void Track(const Vector3& head, float yaw) {
        XR::SetNodePose(XRNode::Head, {head, platform::Quaternions::Euler(0, yaw, 0)});
    }
};

TEST_F(HeadTracking, TheHeadFollowsTheTrackedOneAndSeatedModeLiftsHeadAndHandsTogether) {
    LaunchOnAHeadset();
    Track({0.1f, 1.15f, -0.2f}, 30);
    Frames(2);
    const platform::Transform& head = *player().cabeza;
    EXPECT_NEAR(head.localPosition().x, 0.1f, 1e-5f);
    EXPECT_NEAR(head.localPosition().y, 1.15f, 1e-5f);
    EXPECT_NEAR(head.localEulerAngles().y, 30, 1e-3f);
    ASSERT_TRUE(player().playerActual);
    // A standing player gets no lift.
    EXPECT_NEAR(player().playerActual->transform().localPosition().y, 0, 1e-6f);

    ConfortVR::instance->CambiarSentado(true);
    Frames(2);
    // The lift is fixed from the head height tracked at the moment of sitting, here 1.15.
    const float lift = ConfortVR::kAlturaCabezaDePie - 1.15f;
    EXPECT_NEAR(head.localPosition().y, ConfortVR::kAlturaCabezaDePie, 1e-5f);
    EXPECT_NEAR(player().playerActual->transform().localPosition().y, lift, 1e-5f) << "the hands rise with it";
    // Leaning forward while seated still moves the view: the lift is held, not the height.
    Track({0.1f, 1.0f, 0.1f}, 30);
    Frames(1);
    // The head went down by 0.15, so the view must end 0.15 below standing height; a lift worked
    // out anew each frame would hide the lean.
    EXPECT_NEAR(head.localPosition().y, 1.0f + lift, 1e-5f);

    ConfortVR::instance->CambiarSentado(false);
    Frames(1);
    // Without the lift the tracked height of 1.0 comes through unchanged.
    EXPECT_NEAR(head.localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(player().playerActual->transform().localPosition().y, 0, 1e-6f);
}

}  // namespace
