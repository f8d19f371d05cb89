/*
 * Exercises the process-wide XR state: what it reports with no headset, what its setters make
 * visible, and what the haptic log keeps. The tests play the device through the setters and then
 * read the same state back through the getters. Since that state is static and outlives a test
 * object, the fixture resets it before and after a test, so nothing carries over into the next
 * one.
 */
#include "platform/input/XR.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

constexpr XRNode kNodes[] = {XRNode::Head, XRNode::LeftHand, XRNode::RightHand};

class XRTest : public ::testing::Test {
protected:
    void SetUp() override { XR::Reset(); }
    void TearDown() override { XR::Reset(); }
};

// Runs on a fresh state and again after a Reset, so both are held to the same baseline. Presence
// reads -1 here, which differs from the 1 that kPresent reads back as.
void ExpectNoHeadset() {
    EXPECT_FALSE(XR::enabled());
    EXPECT_EQ(XR::deviceModel(), "");
    EXPECT_EQ(XR::userPresence(), -1);
    for (auto node : kNodes) {
        const auto pose = XR::nodePose(node);
        EXPECT_EQ(pose.position, glm::vec3(0.0f));
        EXPECT_EQ(pose.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(XR::remoteConnected(node));
        // Filled with values a failed query would not produce, so a 9 afterwards shows that the
        // output is not written on failure.
        XR::HapticCapabilities caps{true, true, 9};
        EXPECT_FALSE(XR::hapticCapabilities(node, caps));
        EXPECT_EQ(caps.numChannels, 9u) << "left untouched without a device";
    }
}

TEST_F(XRTest, WithoutAHeadsetEverythingIsOffAndResetRestoresThat) {
    ExpectNoHeadset();

    XR::SetEnabled(true);
    XR::SetDeviceModel("Oculus Quest");
    XR::SetUserPresence(XR::kPresent);
    const XR::Pose hand{{0.2f, 1.1f, 0.3f}, glm::angleAxis(0.5f, glm::vec3(0, 1, 0))};
    // Only the right hand gets a pose and only the left gets haptics, so the checks below also
    // catch state stored under the wrong node.
    XR::SetNodePose(XRNode::RightHand, hand);
    XR::SetRemoteConnected(XRNode::RightHand, true);
    XR::SetHapticCapabilities(XRNode::LeftHand, {false, true, 1});
    XR::SendHapticImpulse(XRNode::LeftHand, 0, 0.5f, 0.1f);

    EXPECT_EQ(XR::deviceModel(), "Oculus Quest");
    EXPECT_EQ(XR::userPresence(), 1);
    EXPECT_EQ(XR::nodePose(XRNode::RightHand).position, hand.position);
    EXPECT_EQ(XR::nodePose(XRNode::RightHand).rotation, hand.rotation);
    EXPECT_EQ(XR::nodePose(XRNode::LeftHand).position, glm::vec3(0.0f));
    EXPECT_TRUE(XR::remoteConnected(XRNode::RightHand));
    EXPECT_FALSE(XR::remoteConnected(XRNode::LeftHand));
    XR::HapticCapabilities caps;
    ASSERT_TRUE(XR::hapticCapabilities(XRNode::LeftHand, caps));
    EXPECT_TRUE(caps.supportsImpulse);
    EXPECT_FALSE(caps.supportsBuffer);
    EXPECT_EQ(caps.numChannels, 1u);
    EXPECT_FALSE(XR::hapticCapabilities(XRNode::RightHand, caps));

    // The left hand's capabilities were found a moment ago, so the switch alone must make this
    // query fail.
    XR::SetEnabled(false);
    EXPECT_FALSE(XR::hapticCapabilities(XRNode::LeftHand, caps)) << "no devices while XR is off";

    XR::Reset();
    ExpectNoHeadset();
    EXPECT_TRUE(XR::hapticLog().empty());
}

TEST_F(XRTest, HapticLogRecordsEveryCommandAndWhetherADeviceTookIt) {
    const std::array<std::uint8_t, 5> samples{0, 64, 128, 255, 0};
    // Sent while XR is still off: it must appear in the log as the first entry, marked as not
    // delivered.
    XR::SendHapticImpulse(XRNode::RightHand, 0, 0.7f, 0.2f);

    XR::SetEnabled(true);
    XR::SetHapticCapabilities(XRNode::RightHand, {true, true, 2});
    XR::SetHapticCapabilities(XRNode::LeftHand, {false, true, 1});
    EXPECT_TRUE(XR::SendHapticImpulse(XRNode::RightHand, 1, 0.25f, 0.05f));
    // The device has two channels, so 0 and 1 are valid and 2 is the first one past the end.
    EXPECT_FALSE(XR::SendHapticImpulse(XRNode::RightHand, 2, 1.0f, 0.05f)) << "no such channel";
    EXPECT_TRUE(XR::SendHapticBuffer(XRNode::RightHand, 0, samples));
    EXPECT_FALSE(XR::SendHapticBuffer(XRNode::LeftHand, 0, samples)) << "impulse-only device";
    XR::StopHaptics(XRNode::LeftHand);

    using K = XR::HapticKind;
    // Fields that a kind has no use for stay zero: a buffer carries its length of 5 but no
    // amplitude or duration.
    const struct {
        XRNode node;
        K kind;
        unsigned channel;
        float amplitude, seconds;
        std::size_t length;
        bool delivered;
    } expected[] = {
        {XRNode::RightHand, K::Impulse, 0, 0.7f, 0.2f, 0, false},
        {XRNode::RightHand, K::Impulse, 1, 0.25f, 0.05f, 0, true},
        {XRNode::RightHand, K::Impulse, 2, 1.0f, 0.05f, 0, false},
        {XRNode::RightHand, K::Buffer, 0, 0.0f, 0.0f, 5, true},
        {XRNode::LeftHand, K::Buffer, 0, 0.0f, 0.0f, 5, false},
        {XRNode::LeftHand, K::Stop, 0, 0.0f, 0.0f, 0, true},
    };
    const auto log = XR::hapticLog();
    ASSERT_EQ(log.size(), std::size(expected));
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].node, expected[i].node);
        EXPECT_EQ(log[i].kind, expected[i].kind);
        EXPECT_EQ(log[i].channel, expected[i].channel);
        EXPECT_EQ(log[i].amplitude, expected[i].amplitude);
        EXPECT_EQ(log[i].seconds, expected[i].seconds);
        EXPECT_EQ(log[i].bufferLength, expected[i].length);
        EXPECT_EQ(log[i].delivered, expected[i].delivered);
    }

    XR::ClearHapticLog();
    EXPECT_TRUE(XR::hapticLog().empty());
    EXPECT_EQ(XR::hapticCommandCount(), 0u);
}

TEST_F(XRTest, HapticLogKeepsTheLatestCommandsWhenFull) {
    // The channel carries the index of the command, which identifies the survivors. Ten more than
    // fit are sent, so commands 0 to 9 drop out and 10 is the oldest left, while the command count
    // still includes the dropped ones.
    const std::size_t sent = XR::kHapticLogCapacity + 10;
    for (std::size_t i = 0; i < sent; ++i) XR::SendHapticImpulse(XRNode::Head, static_cast<unsigned>(i), 1.0f, 0.1f);
    const auto log = XR::hapticLog();
    ASSERT_EQ(log.size(), XR::kHapticLogCapacity);
    EXPECT_EQ(XR::hapticCommandCount(), sent);
    EXPECT_EQ(log.front().channel, 10u);
    EXPECT_EQ(log.back().channel, sent - 1);
}

}  // namespace
}  // namespace platform
