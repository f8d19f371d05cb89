/*
 * Maps OpenXR controllers onto a small set of actions shared by both hands, and sends vibration
 * back to them. Create resolves the hand paths, makes the action set and suggests the binding
 * tables; Attach then ties the set to a session and makes the pose spaces. From then on Sync
 * refreshes the runtime's action states and Read copies them out, so Read shows nothing newer than
 * the last Sync. The order is fixed, because OpenXR takes no more actions or suggestions for a set
 * once it is attached. The hand paths found in Create pick the hand in the later per-hand calls.
 */
#include "platform/input/openxr/OpenXRActions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/openxr/OpenXRResult.h"
#include "platform/input/openxr/OpenXRStruct.h"

namespace platform {
namespace {

// Names an action before its handle exists, so the binding tables can be constexpr;
// SuggestBindings turns each slot into the handle made by Create.
enum class Slot { Trigger, Grip, Stick, Click, Menu, GripPose, AimPose, Haptic };
enum class Side { Both, Left, Right };

struct Binding {
    Slot slot;
    Side side;
    const char* component;  // below /user/hand/<side>
};

// The vibrates flag is kept by hand and has to agree with whether the table has a Haptic row.
struct Profile {
    const char* path;
    std::span<const Binding> bindings;
    bool vibrates;
};

// Only components each profile really has; a float action may take a click (0 or 1).
constexpr Binding kSimple[] = {
    {Slot::Trigger, Side::Both, "/input/select/click"}, {Slot::Menu, Side::Both, "/input/menu/click"},
    {Slot::GripPose, Side::Both, "/input/grip/pose"},   {Slot::AimPose, Side::Both, "/input/aim/pose"},
    {Slot::Haptic, Side::Both, "/output/haptic"},
};
// Menu is bound on the left only, so the right hand's menu value stays false with this profile.
constexpr Binding kTouch[] = {
    {Slot::Trigger, Side::Both, "/input/trigger/value"}, {Slot::Grip, Side::Both, "/input/squeeze/value"},
    {Slot::Stick, Side::Both, "/input/thumbstick"},      {Slot::Click, Side::Both, "/input/thumbstick/click"},
    {Slot::Menu, Side::Left, "/input/menu/click"},       {Slot::GripPose, Side::Both, "/input/grip/pose"},
    {Slot::AimPose, Side::Both, "/input/aim/pose"},      {Slot::Haptic, Side::Both, "/output/haptic"},
};
constexpr Binding kIndex[] = {
    {Slot::Trigger, Side::Both, "/input/trigger/value"}, {Slot::Grip, Side::Both, "/input/squeeze/value"},
    {Slot::Stick, Side::Both, "/input/thumbstick"},      {Slot::Click, Side::Both, "/input/thumbstick/click"},
    {Slot::Menu, Side::Both, "/input/b/click"},          {Slot::GripPose, Side::Both, "/input/grip/pose"},
    {Slot::AimPose, Side::Both, "/input/aim/pose"},      {Slot::Haptic, Side::Both, "/output/haptic"},
};
constexpr Binding kVive[] = {
    {Slot::Trigger, Side::Both, "/input/trigger/value"}, {Slot::Grip, Side::Both, "/input/squeeze/click"},
    {Slot::Stick, Side::Both, "/input/trackpad"},        {Slot::Click, Side::Both, "/input/trackpad/click"},
    {Slot::Menu, Side::Both, "/input/menu/click"},       {Slot::GripPose, Side::Both, "/input/grip/pose"},
    {Slot::AimPose, Side::Both, "/input/aim/pose"},      {Slot::Haptic, Side::Both, "/output/haptic"},
};
// Click appears twice: OpenXR combines the inputs bound to one boolean action, so pressing either
// the thumbstick or the trackpad sets it.
constexpr Binding kMixedReality[] = {
    {Slot::Trigger, Side::Both, "/input/trigger/value"},  {Slot::Grip, Side::Both, "/input/squeeze/click"},
    {Slot::Stick, Side::Both, "/input/thumbstick"},       {Slot::Click, Side::Both, "/input/thumbstick/click"},
    {Slot::Click, Side::Both, "/input/trackpad/click"},   {Slot::Menu, Side::Both, "/input/menu/click"},
    {Slot::GripPose, Side::Both, "/input/grip/pose"},     {Slot::AimPose, Side::Both, "/input/aim/pose"},
    {Slot::Haptic, Side::Both, "/output/haptic"},
};
// There is no Grip row, so grip reads 0 here, and no Haptic row, which is why the profile is
// marked as not vibrating.
constexpr Binding kGo[] = {
    {Slot::Trigger, Side::Both, "/input/trigger/click"}, {Slot::Stick, Side::Both, "/input/trackpad"},
    {Slot::Click, Side::Both, "/input/trackpad/click"},  {Slot::Menu, Side::Both, "/input/back/click"},
    {Slot::GripPose, Side::Both, "/input/grip/pose"},    {Slot::AimPose, Side::Both, "/input/aim/pose"},
};

constexpr Profile kProfiles[] = {
    {"/interaction_profiles/khr/simple_controller", kSimple, true},
    {"/interaction_profiles/oculus/touch_controller", kTouch, true},
    {"/interaction_profiles/valve/index_controller", kIndex, true},
    {"/interaction_profiles/htc/vive_controller", kVive, true},
    {"/interaction_profiles/microsoft/motion_controller", kMixedReality, true},
    {"/interaction_profiles/oculus/go_controller", kGo, false},
};

// Indexed by hand, so the order must match kLeft and kRight.
constexpr const char* kHandNames[OpenXRActions::kHands] = {"/user/hand/left", "/user/hand/right"};

// A failed conversion always comes back as XR_NULL_PATH, which gives callers a single value to
// test.
XrPath ToPath(XrInstance instance, const std::string& text) {
    XrPath path = XR_NULL_PATH;
    if (!OpenXRResult::Check(xrStringToPath(instance, text.c_str(), &path), "xrStringToPath")) return XR_NULL_PATH;
    return path;
}

// Cuts text that is too long. strncpy leaves out the terminator when the text fills its limit, so
// the last byte is written separately; size must be at least 1.
void Copy(char* out, std::size_t size, const char* text) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

}  // namespace

// Every action is declared with both hand paths, which lets one handle be read, located or
// vibrated per hand. The set and hands_ must therefore be filled in before this runs.
bool OpenXRActions::MakeAction(XrAction& action, const char* name, const char* localized, XrActionType type,
                               std::string& error) {
    auto info = XrStruct<XrActionCreateInfo>(XR_TYPE_ACTION_CREATE_INFO);
    Copy(info.actionName, sizeof info.actionName, name);
    Copy(info.localizedActionName, sizeof info.localizedActionName, localized);
    info.actionType = type;
    info.countSubactionPaths = kHands;
    info.subactionPaths = hands_.data();
    const XrResult r = xrCreateAction(set_, &info, &action);
    if (XR_SUCCEEDED(r)) return true;
    error = OpenXRResult::Failure((std::string("creating the action ") + name).c_str(), r);
    return false;
}

// A failure while making the actions leaves the set and any earlier actions in place; Destroy
// releases them.
bool OpenXRActions::Create(XrInstance instance, std::string& error) {
    instance_ = instance;
    for (int hand = 0; hand < kHands; ++hand) {
        hands_[hand] = ToPath(instance, kHandNames[hand]);
        if (hands_[hand] == XR_NULL_PATH) {
            error = std::string("the runtime does not know the path ") + kHandNames[hand];
            return false;
        }
    }
    auto setInfo = XrStruct<XrActionSetCreateInfo>(XR_TYPE_ACTION_SET_CREATE_INFO);
    Copy(setInfo.actionSetName, sizeof setInfo.actionSetName, "gameplay");
    Copy(setInfo.localizedActionSetName, sizeof setInfo.localizedActionSetName, "Gameplay");
    const XrResult r = xrCreateActionSet(instance, &setInfo, &set_);
    if (XR_FAILED(r)) {
        // Keeps Destroy from passing on a handle that was never made.
        set_ = XR_NULL_HANDLE;
        error = OpenXRResult::Failure("xrCreateActionSet", r);
        return false;
    }
    // The chain stops at the first failure, so error describes that action and the bindings are
    // not suggested.
    if (!MakeAction(trigger_, "trigger", "Trigger", XR_ACTION_TYPE_FLOAT_INPUT, error) ||
        !MakeAction(grip_, "grip", "Grip", XR_ACTION_TYPE_FLOAT_INPUT, error) ||
        !MakeAction(stick_, "thumbstick", "Thumbstick", XR_ACTION_TYPE_VECTOR2F_INPUT, error) ||
        !MakeAction(click_, "click", "Recentre / pause click", XR_ACTION_TYPE_BOOLEAN_INPUT, error) ||
        !MakeAction(menu_, "menu", "Pause", XR_ACTION_TYPE_BOOLEAN_INPUT, error) ||
        !MakeAction(gripPose_, "grip_pose", "Hand pose", XR_ACTION_TYPE_POSE_INPUT, error) ||
        !MakeAction(aimPose_, "aim_pose", "Aim pose", XR_ACTION_TYPE_POSE_INPUT, error) ||
        !MakeAction(haptic_, "vibration", "Vibration", XR_ACTION_TYPE_VIBRATION_OUTPUT, error))
        return false;
    SuggestBindings();
    return true;
}

void OpenXRActions::SuggestBindings() {
    const auto actionFor = [this](Slot slot) {
        switch (slot) {
            case Slot::Trigger: return trigger_;
            case Slot::Grip: return grip_;
            case Slot::Stick: return stick_;
            case Slot::Click: return click_;
            case Slot::Menu: return menu_;
            case Slot::GripPose: return gripPose_;
            case Slot::AimPose: return aimPose_;
            case Slot::Haptic: return haptic_;
        }
        return XrAction{XR_NULL_HANDLE};
    };
    std::vector<XrActionSuggestedBinding> suggested;
    // Each profile goes in as one complete call, because a later suggestion for the same profile
    // replaces the earlier one instead of adding to it.
    for (const Profile& profile : kProfiles) {
        suggested.clear();
        for (const Binding& b : profile.bindings)
            for (int hand = 0; hand < kHands; ++hand) {
                // A Both row yields two suggestions and a one-sided row yields one: the eight rows
                // of kTouch, with Menu on the left only, give 15 when every path converts.
                if ((b.side == Side::Left && hand != kLeft) || (b.side == Side::Right && hand != kRight)) continue;
                const XrPath path = ToPath(instance_, std::string(kHandNames[hand]) + b.component);
                // A component whose path cannot be made is left out, and the rest of the profile
                // is still suggested.
                if (path != XR_NULL_PATH) suggested.push_back({actionFor(b.slot), path});
            }
        auto info = XrStruct<XrInteractionProfileSuggestedBinding>(XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING);
        info.interactionProfile = ToPath(instance_, profile.path);
        info.countSuggestedBindings = static_cast<std::uint32_t>(suggested.size());
        info.suggestedBindings = suggested.data();
        const XrResult r = xrSuggestInteractionProfileBindings(instance_, &info);
        if (XR_FAILED(r))
            Log::Warning("openxr: the runtime refused the bindings for ", profile.path, " (",
                         OpenXRResult::Name(r), ")");
    }
}

// OpenXR lets a session attach its action sets only once, so this must follow a successful Create
// and cannot be repeated for the same session.
bool OpenXRActions::Attach(XrSession session, std::string& error) {
    auto attach = XrStruct<XrSessionActionSetsAttachInfo>(XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO);
    attach.countActionSets = 1;
    attach.actionSets = &set_;
    XrResult r = xrAttachSessionActionSets(session, &attach);
    if (XR_FAILED(r)) {
        error = OpenXRResult::Failure("xrAttachSessionActionSets", r);
        return false;
    }
    // Makes four spaces, a grip and an aim space for each hand. The pair carries a pointer to the
    // member so that the new handle is stored in place.
    for (int hand = 0; hand < kHands; ++hand)
        for (auto [action, space] :
             {std::pair{gripPose_, &gripSpaces_[hand]}, std::pair{aimPose_, &aimSpaces_[hand]}}) {
            auto info = XrStruct<XrActionSpaceCreateInfo>(XR_TYPE_ACTION_SPACE_CREATE_INFO);
            info.action = action;
            info.subactionPath = hands_[hand];
            // The identity rotation needs w set to 1; an all-zero quaternion is not a valid
            // orientation.
            info.poseInActionSpace.orientation.w = 1.0f;
            r = xrCreateActionSpace(session, &info, space);
            // The failed slot is cleared so that Destroy skips it, while spaces made in earlier
            // rounds stay for Destroy to release.
            if (XR_FAILED(r)) {
                *space = XR_NULL_HANDLE;
                error = OpenXRResult::Failure("xrCreateActionSpace", r);
                return false;
            }
        }
    return true;
}

// Each handle is tested and then cleared, so this also works after a partial Create or Attach, or
// when called twice. Call it while the session and instance still exist, since destroying them
// takes their child handles with them.
void OpenXRActions::Destroy() {
    for (auto* spaces : {&gripSpaces_, &aimSpaces_})
        for (XrSpace& space : *spaces) {
            if (space != XR_NULL_HANDLE) xrDestroySpace(space);
            space = XR_NULL_HANDLE;
        }
    // Destroying the set destroys its actions.
    if (set_ != XR_NULL_HANDLE) xrDestroyActionSet(set_);
    set_ = XR_NULL_HANDLE;
    trigger_ = grip_ = stick_ = click_ = menu_ = gripPose_ = aimPose_ = haptic_ = XR_NULL_HANDLE;
}

bool OpenXRActions::Sync(XrSession session) {
    // The null subaction path asks for both hands at once.
    XrActiveActionSet active{set_, XR_NULL_PATH};
    auto info = XrStruct<XrActionsSyncInfo>(XR_TYPE_ACTIONS_SYNC_INFO);
    info.countActiveActionSets = 1;
    info.activeActionSets = &active;
    // An unfocused session is reported with a success code, not an error; its actions then turn
    // inactive and Read gives zeros.
    return OpenXRResult::Check(xrSyncActions(session, &info), "xrSyncActions");
}

void OpenXRActions::Read(XrSession session, std::array<HandValues, kHands>& out) const {
    for (int hand = 0; hand < kHands; ++hand) {
        HandValues& v = out[hand];
        // Clearing first means that a failed query or an inactive action leaves zero rather than
        // the value from the previous frame.
        v = HandValues{};
        auto get = XrStruct<XrActionStateGetInfo>(XR_TYPE_ACTION_STATE_GET_INFO);
        // Selects this hand for all the queries below; without a subaction path the runtime would
        // combine both hands.
        get.subactionPath = hands_[hand];

        auto f = XrStruct<XrActionStateFloat>(XR_TYPE_ACTION_STATE_FLOAT);
        get.action = trigger_;
        if (XR_SUCCEEDED(xrGetActionStateFloat(session, &get, &f)) && f.isActive) v.trigger = f.currentState;
        // The struct is rebuilt before reuse so that nothing from the trigger query carries over
        // into the grip.
        f = XrStruct<XrActionStateFloat>(XR_TYPE_ACTION_STATE_FLOAT);
        get.action = grip_;
        if (XR_SUCCEEDED(xrGetActionStateFloat(session, &get, &f)) && f.isActive) v.grip = f.currentState;

        auto s = XrStruct<XrActionStateVector2f>(XR_TYPE_ACTION_STATE_VECTOR2F);
        get.action = stick_;
        if (XR_SUCCEEDED(xrGetActionStateVector2f(session, &get, &s)) && s.isActive) v.stick = s.currentState;

        auto b = XrStruct<XrActionStateBoolean>(XR_TYPE_ACTION_STATE_BOOLEAN);
        get.action = click_;
        if (XR_SUCCEEDED(xrGetActionStateBoolean(session, &get, &b)) && b.isActive) v.click = b.currentState;
        b = XrStruct<XrActionStateBoolean>(XR_TYPE_ACTION_STATE_BOOLEAN);
        get.action = menu_;
        if (XR_SUCCEEDED(xrGetActionStateBoolean(session, &get, &b)) && b.isActive) v.menu = b.currentState;
    }
}

// Needs an attached action set. An empty result covers both a hand with no profile and a failed
// call, and ProfileVibrates answers false for it.
std::string OpenXRActions::CurrentProfile(XrSession session, int hand) const {
    auto state = XrStruct<XrInteractionProfileState>(XR_TYPE_INTERACTION_PROFILE_STATE);
    if (!OpenXRResult::Check(xrGetCurrentInteractionProfile(session, hands_[hand], &state),
                             "xrGetCurrentInteractionProfile") ||
        state.interactionProfile == XR_NULL_PATH)
        return {};
    // XR_MAX_PATH_LENGTH counts the terminator, so any OpenXR path fits.
    char text[XR_MAX_PATH_LENGTH];
    std::uint32_t length = 0;
    if (!OpenXRResult::Check(xrPathToString(instance_, state.interactionProfile, sizeof text, &length, text),
                             "xrPathToString"))
        return {};
    return text;
}

// The Go path gives false through its table entry, and an empty string gives false through the
// final return.
bool OpenXRActions::ProfileVibrates(const std::string& profile) {
    for (const Profile& p : kProfiles)
        if (profile == p.path) return p.vibrates;
    // A profile we did not suggest cannot be bound to our actions; assume the common case.
    return !profile.empty();
}

// A duration of 0.25 s becomes 250,000,000 ns and 120 s is held to 60 s. Zero, negative and NaN
// all fail the comparison and give the shortest pulse the runtime supports.
bool OpenXRActions::Vibrate(XrSession session, int hand, float amplitude, float seconds) const {
    auto info = XrStruct<XrHapticActionInfo>(XR_TYPE_HAPTIC_ACTION_INFO);
    info.action = haptic_;
    info.subactionPath = hands_[hand];
    auto vibration = XrStruct<XrHapticVibration>(XR_TYPE_HAPTIC_VIBRATION);
    // Nothing the game sends lasts a minute; the cap keeps a bad value from overflowing the nanoseconds.
    vibration.duration = seconds > 0.0f ? static_cast<XrDuration>(std::llround(std::min(double(seconds), 60.0) * 1e9))
                                        : XR_MIN_HAPTIC_DURATION;
    vibration.frequency = XR_FREQUENCY_UNSPECIFIED;
    // The finite test comes first because clamp would let NaN through. It also turns infinity into
    // 0, not full strength.
    vibration.amplitude = std::isfinite(amplitude) ? std::clamp(amplitude, 0.0f, 1.0f) : 0.0f;
    // The call takes the common header type, and the runtime recognises the vibration struct by
    // its type field.
    return OpenXRResult::Check(
        xrApplyHapticFeedback(session, &info, reinterpret_cast<const XrHapticBaseHeader*>(&vibration)),
        "xrApplyHapticFeedback");
}

// Ends the vibration on this hand only, as the subaction path leaves the other one running.
bool OpenXRActions::StopVibration(XrSession session, int hand) const {
    auto info = XrStruct<XrHapticActionInfo>(XR_TYPE_HAPTIC_ACTION_INFO);
    info.action = haptic_;
    info.subactionPath = hands_[hand];
    return OpenXRResult::Check(xrStopHapticFeedback(session, &info), "xrStopHapticFeedback");
}

}  // namespace platform
