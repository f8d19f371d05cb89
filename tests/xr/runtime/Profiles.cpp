/*
 * Builds a table of interaction profiles once, on first use, and answers lookups in it by profile
 * path. Add fills each profile with full binding paths and, for inputs, with the shorter paths
 * that stop at the identifier. The other functions split a binding into its top-level user path
 * and its component and turn both into readable names, working on the string alone without
 * consulting the table.
 */
#include "Profiles.h"

#include <cctype>
#include <map>

namespace testxr {
namespace {

// Both IsTopLevelUserPath and UserPathOf search this list. A path added here also needs its own
// name in LocalizedUserPath, which answers "Treadmill" for anything it does not list.
const char* const kUserPaths[] = {"/user/hand/left", "/user/hand/right", "/user/head", "/user/gamepad",
                                  "/user/treadmill"};

using Components = std::vector<std::string>;

// Components are relative to the user path and have no leading slash. The user path is recorded
// once, however many calls name it, and repeated bindings collapse because the target is a set.
void Add(InteractionProfile& p, const std::string& user, const Components& components) {
    bool known = false;
    for (const auto& u : p.userPaths) known = known || u == user;
    if (!known) p.userPaths.push_back(user);
    for (const auto& c : components) {
        p.bindings.insert(user + "/" + c);
        // "input/trigger/value" may also be named by its identifier alone.
        const auto last = c.rfind('/');
        // The slash of "input/" is at index 5, so a last slash beyond 6 means there is a leaf to
        // cut off. In "input/trigger/value" it is at 13, which also adds "input/trigger"; outputs
        // such as "output/haptic" get no short form.
        if (last != std::string::npos && c.compare(0, 6, "input/") == 0 && last > 6) p.bindings.insert(user + "/" + c.substr(0, last));
    }
}

// The first list is taken by value so that a braced list can be passed, extended and returned
// without touching the shared lists.
Components Join(Components a, const Components& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These shared lists are initialised at program start, so the profile table must not be built
// earlier, for instance from a static initialiser in another file.
const Components kPoses = {"input/grip/pose", "input/aim/pose"};
const Components kTrackpad = {"input/trackpad/x", "input/trackpad/y", "input/trackpad/click", "input/trackpad/touch"};
const Components kThumbstick = {"input/thumbstick/x", "input/thumbstick/y", "input/thumbstick/click"};

std::map<std::string, InteractionProfile> BuildProfiles() {
    std::map<std::string, InteractionProfile> all;
    // Returns a reference into the map. Map nodes do not move, so it stays good while further
    // profiles are added.
    auto make = [&](const std::string& name, const std::string& localized) -> InteractionProfile& {
        auto& p = all["/interaction_profiles/" + name];
        p.path = "/interaction_profiles/" + name;
        p.localizedName = localized;
        return p;
    };
    const std::string L = "/user/hand/left", R = "/user/hand/right";
    {
        auto& p = make("khr/simple_controller", "Simple Controller");
        const Components c = Join({"input/select/click", "input/menu/click", "output/haptic"}, kPoses);
        Add(p, L, c);
        Add(p, R, c);
    }
    {
        auto& p = make("google/daydream_controller", "Daydream Controller");
        const Components c = Join(Join({"input/select/click"}, kTrackpad), kPoses);
        Add(p, L, c);
        Add(p, R, c);
    }
    {
        auto& p = make("htc/vive_controller", "Vive Controller");
        const Components c = Join(Join({"input/system/click", "input/squeeze/click", "input/menu/click",
                                        "input/trigger/click", "input/trigger/value", "output/haptic"},
                                       kTrackpad),
                                  kPoses);
        Add(p, L, c);
        Add(p, R, c);
    }
    {
        auto& p = make("htc/vive_pro", "Vive Pro");
        Add(p, "/user/head",
            {"input/system/click", "input/volume_up/click", "input/volume_down/click", "input/mute_mic/click"});
    }
    {
        auto& p = make("microsoft/motion_controller", "Windows Mixed Reality Motion Controller");
        const Components c =
            Join(Join(Join({"input/menu/click", "input/squeeze/click", "input/trigger/value", "output/haptic"},
                           kThumbstick),
                      kTrackpad),
                 kPoses);
        Add(p, L, c);
        Add(p, R, c);
    }
    {
        auto& p = make("microsoft/xbox_controller", "Xbox Controller");
        Add(p, "/user/gamepad",
            {"input/menu/click", "input/view/click", "input/a/click", "input/b/click", "input/x/click",
             "input/y/click", "input/dpad_down/click", "input/dpad_right/click", "input/dpad_up/click",
             "input/dpad_left/click", "input/shoulder_left/click", "input/shoulder_right/click",
             "input/thumbstick_left/click", "input/thumbstick_right/click", "input/trigger_left/value",
             "input/trigger_right/value", "input/thumbstick_left/x", "input/thumbstick_left/y",
             "input/thumbstick_right/x", "input/thumbstick_right/y", "output/haptic_left", "output/haptic_right",
             "output/haptic_left_trigger", "output/haptic_right_trigger"});
    }
    {
        auto& p = make("oculus/go_controller", "Oculus Go Controller");
        const Components c =
            Join(Join({"input/system/click", "input/trigger/click", "input/back/click"}, kTrackpad), kPoses);
        Add(p, L, c);
        Add(p, R, c);
    }
    {
        auto& p = make("oculus/touch_controller", "Oculus Touch Controller");
        // The parts common to both hands. The face buttons differ: x, y and menu exist only on the
        // left, a, b and system only on the right, so a binding to the wrong hand is not found in
        // the profile.
        const Components both = Join(Join({"input/squeeze/value", "input/trigger/value", "input/trigger/touch",
                                           "input/thumbstick/touch", "input/thumbrest/touch", "output/haptic"},
                                          kThumbstick),
                                     kPoses);
        Add(p, L, Join({"input/x/click", "input/x/touch", "input/y/click", "input/y/touch", "input/menu/click"}, both));
        Add(p, R, Join({"input/a/click", "input/a/touch", "input/b/click", "input/b/touch", "input/system/click"}, both));
    }
    {
        auto& p = make("valve/index_controller", "Valve Index Controller");
        const Components c = Join(
            Join({"input/system/click", "input/system/touch", "input/a/click", "input/a/touch", "input/b/click",
                  "input/b/touch", "input/squeeze/value", "input/squeeze/force", "input/trigger/click",
                  "input/trigger/value", "input/trigger/touch", "input/thumbstick/touch", "input/trackpad/x",
                  "input/trackpad/y", "input/trackpad/force", "input/trackpad/touch", "output/haptic"},
                 kThumbstick),
            kPoses);
        Add(p, L, c);
        Add(p, R, c);
    }
    return all;
}

// The local static is built by the first caller, with the language guarding against two threads
// doing so at once. It is never changed afterwards, so pointers into it last for the rest of the
// program.
const std::map<std::string, InteractionProfile>& Profiles() {
    static const auto profiles = BuildProfiles();
    return profiles;
}

// Turns underscores into spaces and capitalises the letter after each: "volume_up" gives "Volume
// Up".
std::string Title(const std::string& word) {
    std::string out;
    bool start = true;
    for (char c : word) {
        if (c == '_') {
            out += ' ';
            start = true;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return out;
}

}  // namespace

// Expects the full "/interaction_profiles/..." path. The result points into the static table and
// must not be freed; an unknown profile gives null.
const InteractionProfile* FindProfile(const std::string& path) {
    const auto& all = Profiles();
    const auto it = all.find(path);
    return it == all.end() ? nullptr : &it->second;
}

bool IsTopLevelUserPath(const std::string& path) {
    for (const char* u : kUserPaths)
        if (path == u) return true;
    return false;
}

std::string UserPathOf(const std::string& binding) {
    for (const char* u : kUserPaths) {
        const std::string s = u;
        // Requiring a slash right after the prefix keeps "/user/headset/x" from matching
        // "/user/head". It also means that a bare user path, with nothing behind it, gives an
        // empty result.
        if (binding.size() > s.size() && binding.compare(0, s.size(), s) == 0 && binding[s.size()] == '/') return s;
    }
    return {};
}

// Drops the user path and the leading "input" or "output" element, then titles what is left:
// "/user/hand/left/input/trigger/value" leaves "/input/trigger/value" and yields "Trigger Value".
std::string LocalizedComponent(const std::string& binding) {
    const std::string user = UserPathOf(binding);
    std::string rest = binding.substr(user.size());  // "/input/trigger/value"
    std::string out;
    // Starts at 1 to step over the leading slash. An empty rest skips the loop altogether.
    std::size_t start = 1;
    int index = 0;
    while (start <= rest.size()) {
        const auto slash = rest.find('/', start);
        const std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (index++ > 0 || part == "output") {
            if (part != "output") {
                if (!out.empty()) out += ' ';
                out += Title(part);
            }
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // With no element behind the first one there is nothing to name, so the remaining text itself
    // is used.
    return out.empty() ? Title(rest) : out;
}

// Expects one of the paths in kUserPaths; the last return covers the treadmill without testing for
// it.
std::string LocalizedUserPath(const std::string& userPath) {
    if (userPath == "/user/hand/left") return "Left Hand";
    if (userPath == "/user/hand/right") return "Right Hand";
    if (userPath == "/user/head") return "Head";
    if (userPath == "/user/gamepad") return "Gamepad";
    return "Treadmill";
}

}  // namespace testxr
