/*
 * Holds the runtime's state as plain structs. An Instance owns its action sets, actions, sessions,
 * spaces and swapchains through unique_ptr lists, while the structs refer to one another by raw
 * pointer. Objects stay in those lists until the Instance itself goes, so a raw pointer still has
 * its target after the matching handle is destroyed. A Session gets its sources when action sets
 * are attached and its values on each sync.
 */
#pragma once

#define XR_NO_PROTOTYPES
#include <openxr/openxr.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Graphics.h"
#include "Record.h"
#include "Script.h"

namespace testxr {

struct Instance;
struct Session;
struct ActionSet;

struct Action {
    ActionSet* set = nullptr;
    std::string name, localizedName;
    XrActionType type = XR_ACTION_TYPE_BOOLEAN_INPUT;
    std::vector<XrPath> subactionPaths;
};

struct ActionSet {
    Instance* instance = nullptr;
    std::string name, localizedName;
    std::uint32_t priority = 0;
    bool attached = false;
    std::vector<Action*> actions;
};

struct Space {
    Session* session = nullptr;
    bool reference = true;
    XrReferenceSpaceType referenceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    Action* action = nullptr;
    XrPath subactionPath = XR_NULL_PATH;
    XrPosef offset{};
};

struct Swapchain {
    Session* session = nullptr;
    XrSwapchainCreateInfo info{};
    std::vector<std::uint32_t> textures;
    std::deque<std::uint32_t> acquired;  // oldest first; the front one is the one waited on
    bool waited = false;
    std::uint32_t next = 0;
    // Index of the image released last, which submitted layers read; -1 until the first release.
    int lastReleased = -1;
    bool acquiredOnce = false;
};

// Values of one action for one subaction filter (XR_NULL_PATH = every source), as of the last xrSyncActions.
struct ActionValue {
    bool active = false;
    bool b = false;
    float f = 0.0f;
    XrVector2f v{0, 0};
    // True only when the action was active before and after the sync and its value differs.
    bool changed = false;
    XrTime lastChange = 0;
};

struct Session {
    Instance* instance = nullptr;
    std::unique_ptr<Graphics> graphics;
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;        // as delivered through xrPollEvent
    XrSessionState queuedState = XR_SESSION_STATE_UNKNOWN;  // the latest one queued
    bool running = false;
    bool begunOnce = false;
    bool firstFrameEnded = false;
    bool wantFocus = true;
    // Zero point of the script's time, taken when the session first begins.
    XrTime t0 = 0;
    XrTime lastPredicted = 0;
    std::int64_t period = 0;
    // Frames waited for but not yet begun, capped at 2.
    int pendingWaits = 0;
    bool frameBegun = false;
    long long endFrames = 0, projectionFrames = 0;
    // Index of the first script key that has not fired yet.
    std::size_t nextKey = 0;

    std::vector<ActionSet*> attached;
    std::string boundProfile;
    std::set<std::string> boundUsers;
    std::map<Action*, std::vector<std::string>> sources;  // usable bound sources per action
    std::map<std::pair<Action*, XrPath>, ActionValue> values;
};

struct Event {
    XrEventDataBuffer data{};
    Session* session = nullptr;
    bool isState = false;
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
};

struct Suggestion {
    std::string profile;
    std::vector<std::pair<Action*, std::string>> bindings;
};

struct Instance {
    Script script;
    Record record;
    bool extOpenGL = false, extEgl = false, extDepth = false;
    bool graphicsRequirementsQueried = false;
    bool attachedAny = false;
    std::vector<std::string> paths;
    std::unordered_map<std::string, XrPath> pathIds;
    std::vector<Suggestion> suggestions;
    std::deque<Event> events;
    Session* session = nullptr;

    std::vector<std::unique_ptr<ActionSet>> actionSets;
    std::vector<std::unique_ptr<Action>> actions;
    std::vector<std::unique_ptr<Session>> sessions;
    std::vector<std::unique_ptr<Space>> spaces;
    std::vector<std::unique_ptr<Swapchain>> swapchains;

    // Ids start at 1 because 0 is XR_NULL_PATH: the first path is stored at index 0 and gets id 1.
    // A known path returns its old id, so equal strings compare equal as ids.
    XrPath Intern(const std::string& path) {
        const auto it = pathIds.find(path);
        if (it != pathIds.end()) return it->second;
        paths.push_back(path);
        const XrPath id = paths.size();
        pathIds.emplace(path, id);
        return id;
    }
    // Null for XR_NULL_PATH and for ids not handed out. The pointer goes into a vector, so a later
    // Intern of a new path may invalidate it.
    const std::string* PathString(XrPath id) const {
        return id >= 1 && id <= paths.size() ? &paths[static_cast<std::size_t>(id - 1)] : nullptr;
    }
};

}  // namespace testxr
