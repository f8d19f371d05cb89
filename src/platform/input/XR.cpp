/*
 * Keeps the headset's state in one process-wide record that the setters fill and the getters read
 * back. A haptic command is checked against the node's capabilities, logged whether or not it can
 * be delivered, and only then passed to the attached output. Reset replaces the whole record, so
 * the output and every device must be set again afterwards.
 */
#include "platform/input/XR.h"

#include <algorithm>
#include <optional>

namespace platform {
namespace {

constexpr std::size_t kNodeCount = 3;

struct State {
    bool enabled = false;
    std::string deviceModel;
    int userPresence = XR::kPresenceUnsupported;
    std::array<XR::Pose, kNodeCount> poses{};
    std::array<bool, kNodeCount> remotes{};
    std::array<std::optional<XR::HapticCapabilities>, kNodeCount> haptics{};
    std::array<XR::HapticCommand, XR::kHapticLogCapacity> log{};
    std::size_t logSize = 0;
    std::size_t commandCount = 0;
    std::array<XR::NodeState, XR::kMaxNodeStates> nodeStates{};
    XR::HapticOutput* output = nullptr;
};

// Built on the first call, so it is ready even when another file's static initialiser gets here
// first.
State& S() {
    static State state;
    return state;
}

// A value past RightHand lands on the last slot instead of running off the arrays.
std::size_t Index(XRNode node) { return std::min(static_cast<std::size_t>(node), kNodeCount - 1); }

// The node's device capabilities when XR is on and the node has one.
const XR::HapticCapabilities* Device(XRNode node) {
    const auto& state = S();
    const auto& caps = state.haptics[Index(node)];
    return state.enabled && caps ? &*caps : nullptr;
}

// A full log moves down one place and loses its oldest entry, which keeps it contiguous and oldest
// first for hapticLog. After 70 commands logSize is 64 and commandCount is 70.
void Record(const XR::HapticCommand& command) {
    auto& state = S();
    if (state.logSize == state.log.size()) {
        std::move(state.log.begin() + 1, state.log.end(), state.log.begin());
        --state.logSize;
    }
    state.log[state.logSize++] = command;
    ++state.commandCount;
}

}  // namespace

bool XR::enabled() { return S().enabled; }
const std::string& XR::deviceModel() { return S().deviceModel; }
int XR::userPresence() { return S().userPresence; }
XR::Pose XR::nodePose(XRNode node) { return S().poses[Index(node)]; }
bool XR::remoteConnected(XRNode node) { return S().remotes[Index(node)]; }

// Packs the reported nodes at the front of a shared array: with only the right remote connected,
// the head is entry 0, the right hand entry 1 and n is 2.
std::span<const XR::NodeState> XR::nodeStates() {
    auto& state = S();
    std::size_t n = 0;
    if (state.enabled)
        for (XRNode node : {XRNode::Head, XRNode::LeftHand, XRNode::RightHand}) {
            const std::size_t i = Index(node);
            if (node != XRNode::Head && !state.remotes[i]) continue;
            state.nodeStates[n++] = {.nodeType = node, .tracked = true, .hasPosition = true,
                                     .position = state.poses[i].position};
        }
    return {state.nodeStates.data(), n};
}

bool XR::hapticCapabilities(XRNode node, HapticCapabilities& out) {
    const auto* device = Device(node);
    if (!device) return false;
    out = *device;
    return true;
}

bool XR::SendHapticBuffer(XRNode node, unsigned channel, std::span<const std::uint8_t> samples) {
    const auto* device = Device(node);
    // Channels count from zero, so a device with one channel takes only channel 0. An attached
    // output plays no part in this result.
    const bool delivered = device && device->supportsBuffer && channel < device->numChannels;
    Record({.node = node, .kind = HapticKind::Buffer, .channel = channel, .bufferLength = samples.size(),
            .delivered = delivered});
    if (delivered && S().output) S().output->Buffer(node, channel, samples);
    return delivered;
}

bool XR::SendHapticImpulse(XRNode node, unsigned channel, float amplitude, float seconds) {
    const auto* device = Device(node);
    const bool delivered = device && device->supportsImpulse && channel < device->numChannels;
    Record({.node = node, .kind = HapticKind::Impulse, .channel = channel, .amplitude = amplitude,
            .seconds = seconds, .delivered = delivered});
    if (delivered && S().output) S().output->Impulse(node, channel, amplitude, seconds);
    return delivered;
}

void XR::StopHaptics(XRNode node) {
    // Unlike the send calls, a stop asks only for a device, not for a capability or a channel.
    const bool delivered = Device(node) != nullptr;
    Record({.node = node, .kind = HapticKind::Stop, .delivered = delivered});
    if (delivered && S().output) S().output->Stop(node);
}

// Poses, remotes and capabilities survive being disabled and apply again once enabled.
void XR::SetEnabled(bool enabled) { S().enabled = enabled; }
void XR::SetDeviceModel(std::string model) { S().deviceModel = std::move(model); }
void XR::SetUserPresence(int presence) { S().userPresence = presence; }
void XR::SetNodePose(XRNode node, const Pose& pose) { S().poses[Index(node)] = pose; }
void XR::SetRemoteConnected(XRNode node, bool connected) { S().remotes[Index(node)] = connected; }
void XR::SetHapticCapabilities(XRNode node, const HapticCapabilities& caps) { S().haptics[Index(node)] = caps; }
void XR::RemoveHapticDevice(XRNode node) { S().haptics[Index(node)].reset(); }
void XR::SetHapticOutput(HapticOutput* output) { S().output = output; }
void XR::Reset() { S() = State{}; }

// This views the live log, so a later command can shift or add to what the span points at.
std::span<const XR::HapticCommand> XR::hapticLog() { return {S().log.data(), S().logSize}; }
std::size_t XR::hapticCommandCount() { return S().commandCount; }

void XR::ClearHapticLog() {
    S().logSize = 0;
    S().commandCount = 0;
}

}  // namespace platform
