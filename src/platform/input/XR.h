#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class XRNode : std::uint8_t { Head, LeftHand, RightHand };

// The headset; its default no-headset form is disabled and has no devices, yet still logs the haptic commands sent.
class XR {
public:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w first: identity
    };
    struct HapticCapabilities {
        bool supportsBuffer = false;
        bool supportsImpulse = false;
        unsigned numChannels = 0;
    };
    enum class HapticKind : std::uint8_t { Buffer, Impulse, Stop };
    struct HapticCommand {
        XRNode node = XRNode::Head;
        HapticKind kind = HapticKind::Stop;
        unsigned channel = 0;
        float amplitude = 0.0f;       // 0..1 as sent; impulses only
        float seconds = 0.0f;         // impulses only
        std::size_t bufferLength = 0; // bytes; buffers only
        bool delivered = false;       // a device on that node accepted it
    };

    static constexpr int kPresenceUnsupported = -1;
    static constexpr int kNotPresent = 0;
    static constexpr int kPresent = 1;
    static constexpr int kPresenceUnknown = 2;
    static constexpr std::size_t kHapticLogCapacity = 64;

    // One tracked device as the headset reports it.
    struct NodeState {
        XRNode nodeType = XRNode::Head;
        bool tracked = false;
        bool hasPosition = false;
        glm::vec3 position{0.0f};  // valid when hasPosition
    };
    static constexpr std::size_t kMaxNodeStates = 3;

    // Where delivered haptic commands go on a real headset; none on the desktop and in tests.
    class HapticOutput {
    public:
        virtual ~HapticOutput() = default;
        virtual void Buffer(XRNode node, unsigned channel, std::span<const std::uint8_t> samples) = 0;
        virtual void Impulse(XRNode node, unsigned channel, float amplitude, float seconds) = 0;
        virtual void Stop(XRNode node) = 0;
    };

    static bool enabled();
    static const std::string& deviceModel();
    // One of the kPresence... / kPresent / kNotPresent values.
    static int userPresence();
    static Pose nodePose(XRNode node);
    static bool remoteConnected(XRNode node);
    // The tracked devices now: none while XR is disabled (the desktop), else the head and each hand whose remote
    // is connected. Valid until the next call.
    static std::span<const NodeState> nodeStates();
    // False when XR is disabled or the node has no haptic device; `out` is then left untouched.
    static bool hapticCapabilities(XRNode node, HapticCapabilities& out);
    // Return whether a device took the command (it needs that kind of haptics and the channel).
    static bool SendHapticBuffer(XRNode node, unsigned channel, std::span<const std::uint8_t> samples);
    static bool SendHapticImpulse(XRNode node, unsigned channel, float amplitude, float seconds);
    static void StopHaptics(XRNode node);

    static void SetEnabled(bool enabled);
    static void SetDeviceModel(std::string model);
    static void SetUserPresence(int presence);
    static void SetNodePose(XRNode node, const Pose& pose);
    static void SetRemoteConnected(XRNode node, bool connected);
    // Gives the node a haptic device with these capabilities.
    static void SetHapticCapabilities(XRNode node, const HapticCapabilities& caps);
    static void RemoveHapticDevice(XRNode node);
    // Null detaches; Reset detaches too. The output must outlive its attachment.
    static void SetHapticOutput(HapticOutput* output);
    // Back to the no-headset form, haptic log included.
    static void Reset();

    // The latest commands, oldest first; at most kHapticLogCapacity of them.
    static std::span<const HapticCommand> hapticLog();
    // Commands sent since the last ClearHapticLog, including those no longer in the log.
    static std::size_t hapticCommandCount();
    static void ClearHapticLog();
};

}  // namespace platform
