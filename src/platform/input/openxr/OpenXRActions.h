#pragma once
#include <openxr/openxr.h>

#include <array>
#include <string>

namespace platform {

// The "gameplay" action set: triggers, grips, sticks, the click and menu buttons, grip and aim poses and
// vibration, each with a left and a right subaction path, plus the suggested bindings of the known controllers.
class OpenXRActions {
public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr int kHands = 2;

    // One hand's values after a sync; all zero while the action is inactive (unbound or unfocused).
    struct HandValues {
        float trigger = 0.0f;
        float grip = 0.0f;
        XrVector2f stick{0.0f, 0.0f};
        bool click = false;
        bool menu = false;
    };

    // The action set, its actions and every profile's suggestions; a suggestion the runtime refuses is logged and
    // the others still go in. False only when the action set itself cannot be made.
    bool Create(XrInstance instance, std::string& error);
    // Attaches the set to the session and makes the grip and aim spaces.
    bool Attach(XrSession session, std::string& error);
    void Destroy();

    bool Sync(XrSession session);
    void Read(XrSession session, std::array<HandValues, kHands>& out) const;

    XrPath handPath(int hand) const { return hands_[hand]; }
    XrSpace gripSpace(int hand) const { return gripSpaces_[hand]; }
    XrSpace aimSpace(int hand) const { return aimSpaces_[hand]; }

    // The profile bound to the hand now, "" when none.
    std::string CurrentProfile(XrSession session, int hand) const;
    // Whether that profile has a vibration output.
    static bool ProfileVibrates(const std::string& profile);

    bool Vibrate(XrSession session, int hand, float amplitude, float seconds) const;
    bool StopVibration(XrSession session, int hand) const;

private:
    XrInstance instance_ = XR_NULL_HANDLE;
    XrActionSet set_ = XR_NULL_HANDLE;
    XrAction trigger_ = XR_NULL_HANDLE;
    XrAction grip_ = XR_NULL_HANDLE;
    XrAction stick_ = XR_NULL_HANDLE;
    XrAction click_ = XR_NULL_HANDLE;
    XrAction menu_ = XR_NULL_HANDLE;
    XrAction gripPose_ = XR_NULL_HANDLE;
    XrAction aimPose_ = XR_NULL_HANDLE;
    XrAction haptic_ = XR_NULL_HANDLE;
    std::array<XrPath, kHands> hands_{XR_NULL_PATH, XR_NULL_PATH};
    std::array<XrSpace, kHands> gripSpaces_{XR_NULL_HANDLE, XR_NULL_HANDLE};
    std::array<XrSpace, kHands> aimSpaces_{XR_NULL_HANDLE, XR_NULL_HANDLE};

    bool MakeAction(XrAction& action, const char* name, const char* localized, XrActionType type,
                    std::string& error);
    void SuggestBindings();
};

}  // namespace platform
