// The entry points: every function checks its handles and structures, then acts on the objects in Objects.h.
#include "Objects.h"

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr_platform.h>
#include <openxr/openxr_reflection.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "Pose.h"
#include "Profiles.h"

namespace testxr {
namespace {

using json = nlohmann::ordered_json;

// Tag stored with each live handle, so that a handle of one type passed where another is expected
// is rejected.
enum class Kind { Instance, Session, ActionSet, Action, Space, Swapchain };

// One lock for the handle table and all objects reached through it. Entry points take it before
// looking up a handle and the helpers below rely on it being held. It is recursive, so a thread
// that holds it may take it again.
std::recursive_mutex gMutex;
// Maps the address of each live object to its kind. Destroying a handle removes the entry but
// leaves the object allocated until its instance is deleted. This keeps raw pointers between
// objects usable and prevents a new object of that instance from reusing a dead handle's address.
std::unordered_map<const void*, Kind> gLive;

// Maps a C++ type to its tag at compile time. The general template has no body, so using Get or
// HandleOf with a type that lacks a specialisation below fails to build.
template <class T> constexpr Kind KindOf();
template <> constexpr Kind KindOf<Instance>() { return Kind::Instance; }
template <> constexpr Kind KindOf<Session>() { return Kind::Session; }
template <> constexpr Kind KindOf<ActionSet>() { return Kind::ActionSet; }
template <> constexpr Kind KindOf<Action>() { return Kind::Action; }
template <> constexpr Kind KindOf<Space>() { return Kind::Space; }
template <> constexpr Kind KindOf<Swapchain>() { return Kind::Swapchain; }

// Turns an API handle back into its object, or null when the handle is null, destroyed, unknown or
// of another kind. The address is looked up before anything is read through it, so a stale handle
// is not dereferenced.
template <class T, class H>
T* Get(H handle) {
    const void* p = reinterpret_cast<const void*>(handle);
    const auto it = gLive.find(p);
    // The kind is compared before the cast, since the cast itself cannot tell an Action from a
    // Space.
    if (!p || it == gLive.end() || it->second != KindOf<T>()) return nullptr;
    return static_cast<T*>(const_cast<void*>(p));
}

// Registers the object as live and returns its address as the handle. T must be the exact struct
// type, because the tag is taken from it. Ownership does not change here.
template <class H, class T>
H HandleOf(T* object) {
    gLive[object] = KindOf<T>();
    return reinterpret_cast<H>(object);
}

// Makes the handle invalid without freeing the object. Forgetting an address twice does no harm,
// which lets teardown walk whole lists without checking each entry.
void Forget(const void* p) { gLive.erase(p); }

// Nanoseconds of the steady clock, which does not jump when the wall clock is set. This is the
// time base of all XrTime values the runtime hands out.
XrTime MonotonicNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The one system id GetSystem hands out; calls that take a system id compare against it.
constexpr XrSystemId kSystemId = 1;
// Declared by openxr_platform.h only beside the EGL types.
constexpr const char* kEglExtension = "XR_MNDX_egl_enable";
// Limits reported by GetSystemProperties. CreateSwapchain enforces the image size and EndFrame the
// number of composition layers.
constexpr std::uint32_t kMaxImageSize = 4096;
constexpr std::uint32_t kMaxLayers = 16;
constexpr std::uint32_t kImagesPerSwapchain = 3;

// Accepts a structure only when it is non-null and its type field carries the expected tag, which
// callers check before reading further fields.
template <class T>
bool Typed(const T* s, XrStructureType type) {
    return s && s->type == type;
}

// The two-call idiom: a capacity of 0 asks for the count; too small a capacity is an error.
template <class Fill>
XrResult TwoCall(std::uint32_t capacity, std::uint32_t* countOutput, const void* out, std::size_t count, Fill fill) {
    // The count is written even when the call then fails for lack of room. With 3 items and a
    // capacity of 2 the caller gets 3 and XR_ERROR_SIZE_INSUFFICIENT, and no item is written.
    if (!countOutput) return XR_ERROR_VALIDATION_FAILURE;
    *countOutput = static_cast<std::uint32_t>(count);
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < count) return XR_ERROR_SIZE_INSUFFICIENT;
    if (!out) return XR_ERROR_VALIDATION_FAILURE;
    for (std::size_t i = 0; i < count; ++i) fill(i);
    return XR_SUCCESS;
}

// The count includes the terminator: "abc" needs a capacity of 4, and index 3 is filled with the
// zero byte.
XrResult TwoCallString(std::uint32_t capacity, std::uint32_t* countOutput, char* buffer, const std::string& text) {
    return TwoCall(capacity, countOutput, buffer, text.size() + 1,
                   [&](std::size_t i) { buffer[i] = i < text.size() ? text[i] : '\0'; });
}

// Only lower-case letters are accepted, so paths and names containing capitals are refused.
bool PathElementChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'; }

// Requires a leading slash, no trailing one, and non-empty elements of allowed characters.
// "/user/hand" passes, while "/", "user/hand", "/user/" and "/user//hand" fail.
bool WellFormedPath(const char* s) {
    if (!s) return false;
    const std::size_t n = std::strlen(s);
    if (n < 2 || n >= XR_MAX_PATH_LENGTH || s[0] != '/' || s[n - 1] == '/') return false;
    std::size_t start = 1;
    // Runs up to and including n so that the last element, which has no slash behind it, is
    // checked as well. The test for i == n comes first and treats the end of the string like a
    // slash.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i == n || s[i] == '/') {
            const std::string part(s + start, s + i);
            if (part.empty() || part == "." || part == "..") return false;
            start = i + 1;
        } else if (!PathElementChar(s[i])) {
            return false;
        }
    }
    return true;
}

// Names arrive in fixed-size arrays that may lack a terminator, so the length search is bounded.
// Reaching maxSize means no terminator was found, and the name is refused just like an empty one.
bool WellFormedName(const char* s, std::size_t maxSize) {
    const std::size_t n = strnlen(s, maxSize);
    if (n == 0 || n >= maxSize) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!PathElementChar(s[i])) return false;
    return true;
}

// Must be checked before a fixed-size array is used as a C string, which would otherwise read past
// its end.
bool Terminated(const char* s, std::size_t size) { return strnlen(s, size) < size; }

const char* StateName(XrSessionState s) {
    switch (s) {
        case XR_SESSION_STATE_IDLE: return "IDLE";
        case XR_SESSION_STATE_READY: return "READY";
        case XR_SESSION_STATE_SYNCHRONIZED: return "SYNCHRONIZED";
        case XR_SESSION_STATE_VISIBLE: return "VISIBLE";
        case XR_SESSION_STATE_FOCUSED: return "FOCUSED";
        case XR_SESSION_STATE_STOPPING: return "STOPPING";
        case XR_SESSION_STATE_LOSS_PENDING: return "LOSS_PENDING";
        case XR_SESSION_STATE_EXITING: return "EXITING";
        default: return "UNKNOWN";
    }
}

// Short name for haptic lines in the record. The last return stands for the treadmill, the one
// top-level user path not tested.
const char* HandName(const std::string& user) {
    if (user == "/user/hand/left") return "left";
    if (user == "/user/hand/right") return "right";
    if (user == "/user/head") return "head";
    if (user == "/user/gamepad") return "gamepad";
    return "treadmill";
}

// Converts an XrTime to seconds on the script's clock. Before the first xrBeginSession there is no
// zero point, so it answers 0.
double Seconds(const Session& s, XrTime t) { return s.begunOnce ? static_cast<double>(t - s.t0) * 1e-9 : 0.0; }
// Script time follows the display time predicted by the last xrWaitFrame, not the real clock. It
// therefore stands still between frames and is 0 until the first wait.
double Now(const Session& s) { return s.lastPredicted ? Seconds(s, s.lastPredicted) : 0.0; }
// Time stamp for events and action changes. Before the first frame there is no predicted time, so
// the steady clock is used instead.
XrTime EventTime(const Session& s) { return s.lastPredicted ? s.lastPredicted : MonotonicNow(); }

json Vec(const XrVector3f& v) { return json::array({v.x, v.y, v.z}); }
json Quat(const XrQuaternionf& q) { return json::array({q.x, q.y, q.z, q.w}); }

// ---- events and session states ----

void QueueState(Session& s, XrSessionState state) {
    Event e;
    e.session = &s;
    e.isState = true;
    e.state = state;
    // The state-change structure is laid over the generic event buffer, which PollEvent later
    // copies out whole.
    auto& d = *reinterpret_cast<XrEventDataSessionStateChanged*>(&e.data);
    d.type = XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED;
    d.next = nullptr;
    d.session = reinterpret_cast<XrSession>(&s);
    d.state = state;
    d.time = EventTime(s);
    // Updated at once so that several transitions can be queued in a row, each starting from the
    // one before.
    s.queuedState = state;
    s.instance->events.push_back(e);
}

// A running session leaves through the states below it, one at a time.
void QueueStop(Session& s) {
    // The tests are deliberately not exclusive, because each QueueState updates queuedState for
    // the next one. From FOCUSED this queues VISIBLE, SYNCHRONIZED and STOPPING; from VISIBLE the
    // last two. In IDLE, STOPPING or EXITING it does nothing.
    if (s.queuedState == XR_SESSION_STATE_FOCUSED) QueueState(s, XR_SESSION_STATE_VISIBLE);
    if (s.queuedState == XR_SESSION_STATE_VISIBLE) QueueState(s, XR_SESSION_STATE_SYNCHRONIZED);
    if (s.queuedState == XR_SESSION_STATE_SYNCHRONIZED || s.queuedState == XR_SESSION_STATE_READY)
        QueueState(s, XR_SESSION_STATE_STOPPING);
}

// Fires the script keys that are due at the current script time. nextKey is kept in the session,
// so a key fires once. WaitFrame must update lastPredicted first, since Now depends on it.
void RunScriptEvents(Session& s) {
    const auto& keys = s.instance->script.keys;
    const double now = Now(s);
    // Stops at the first key still in the future, so keys behind it wait as well; the list has to
    // be in time order. With keys at 0.5 and 1.0 and a time of 1.2, both fire in this one call.
    while (s.nextKey < keys.size() && keys[s.nextKey].t <= now) {
        const std::string& ev = keys[s.nextKey++].event;
        if (ev == "focusLoss") {
            // Remembered even when the session is not focused yet, because EndFrame consults
            // wantFocus before it queues the first FOCUSED.
            s.wantFocus = false;
            if (s.queuedState == XR_SESSION_STATE_FOCUSED) QueueState(s, XR_SESSION_STATE_VISIBLE);
        } else if (ev == "focusGain") {
            // In states below VISIBLE only the wish is stored, and EndFrame acts on it after the
            // first frame.
            s.wantFocus = true;
            if (s.queuedState == XR_SESSION_STATE_VISIBLE) QueueState(s, XR_SESSION_STATE_FOCUSED);
        } else if (ev == "exit") {
            QueueStop(s);
        } else if (ev == "lossPending") {
            if (s.queuedState != XR_SESSION_STATE_LOSS_PENDING && s.queuedState != XR_SESSION_STATE_EXITING)
                QueueState(s, XR_SESSION_STATE_LOSS_PENDING);
        }
    }
}

// ---- spaces ----

std::string SourceFor(const Session& s, Action* action, XrPath filter) {
    const auto it = s.sources.find(action);
    if (it == s.sources.end()) return {};
    const std::string* f = filter ? s.instance->PathString(filter) : nullptr;
    for (const auto& src : it->second)
        if (!f || UserPathOf(src) == *f) return src;
    return {};
}

// Pose of a space relative to the common floor-level origin at the given time, or nothing when it
// cannot be tracked. Tracking is sampled from the script at `time`, but whether an action space is
// active comes from the last xrSyncActions.
std::optional<XrPosef> WorldPose(const Space& sp, XrTime time) {
    const Session& s = *sp.session;
    const Tracking t = s.instance->script.At(Seconds(s, time));
    if (sp.reference) {
        // A view space moves with the head, so its offset is applied in the head's frame.
        if (sp.referenceType == XR_REFERENCE_SPACE_TYPE_VIEW) return Compose(t.head, sp.offset);
        return sp.offset;  // LOCAL and STAGE share the floor-level origin
    }
    // The action may have been destroyed while the space lives on. Its memory remains, but it no
    // longer yields a pose.
    if (!gLive.count(sp.action)) return std::nullopt;
    const auto v = s.values.find({sp.action, sp.subactionPath});
    // Before the first sync, or while the session is unfocused, the action is inactive and so is
    // the space.
    if (v == s.values.end() || !v->second.active) return std::nullopt;
    const std::string src = SourceFor(s, sp.action, sp.subactionPath);
    const std::string user = UserPathOf(src);
    // Only the two hands have scripted poses; a source under any other user path gives no pose.
    const int hand = user == "/user/hand/left" ? kLeft : user == "/user/hand/right" ? kRight : -1;
    if (hand < 0) return std::nullopt;
    // Both ".../input/aim" and ".../input/aim/pose" match here. A usable pose source that is not
    // an aim one can only be a grip.
    const bool aim = src.find("/input/aim") != std::string::npos;
    return Compose(aim ? t.aim[hand] : t.grip[hand], sp.offset);
}

// ---- actions ----

bool IsPoseSource(const std::string& p) {
    return p.ends_with("/input/grip/pose") || p.ends_with("/input/aim/pose") || p.ends_with("/input/grip") ||
           p.ends_with("/input/aim");
}

// Decides whether a suggested binding can feed an action of this type. Bind leaves out pairs that
// fail, so a mismatch gives an unbound action and not an error.
bool Usable(const InteractionProfile& profile, XrActionType type, const std::string& src) {
    const bool output = src.find("/output/") != std::string::npos;
    switch (type) {
        case XR_ACTION_TYPE_VIBRATION_OUTPUT: return output;
        case XR_ACTION_TYPE_POSE_INPUT: return IsPoseSource(src);
        // A 2D action needs a parent path with both axes below it: ".../input/thumbstick"
        // qualifies, ".../input/thumbstick/x" does not.
        case XR_ACTION_TYPE_VECTOR2F_INPUT: return profile.bindings.count(src + "/x") && profile.bindings.count(src + "/y");
        default: return !output && !IsPoseSource(src);
    }
}

// Looks for the bound path itself in the scripted inputs, then for the path with each leaf
// appended, in the given order. For ".../input/trigger" with leaves "/click" and "/value", a
// scripted click wins over a scripted value. Nothing found reads as 0.
float Input(const Tracking& t, const std::string& path, std::initializer_list<const char*> leaves) {
    if (const auto it = t.inputs.find(path); it != t.inputs.end()) return it->second;
    for (const char* leaf : leaves)
        if (const auto it = t.inputs.find(path + leaf); it != t.inputs.end()) return it->second;
    return 0.0f;
}

// Picks one suggested profile for the session and collects the usable sources per action. It reads
// s.attached, so AttachSessionActionSets sets that first. Later suggestions are refused once any
// set is attached, so the result stands for the session's life.
void Bind(Session& s) {
    Instance& inst = *s.instance;
    auto inAttached = [&](Action* a) {
        // A destroyed action may still appear in a suggestion. Checking liveness first leaves it
        // out of the binding.
        return gLive.count(a) && std::find(s.attached.begin(), s.attached.end(), a->set) != s.attached.end();
    };
    const Suggestion* chosen = nullptr;
    const Suggestion* first = nullptr;
    for (const auto& sug : inst.suggestions) {
        // A suggestion counts only when at least one of its actions is live and in an attached
        // set.
        const bool relevant =
            std::any_of(sug.bindings.begin(), sug.bindings.end(), [&](const auto& b) { return inAttached(b.first); });
        if (!relevant) continue;
        if (!first) first = &sug;
        if (sug.profile == inst.script.profile) chosen = &sug;
    }
    // The profile named by the script wins. If the app suggested nothing relevant for it, the
    // first relevant suggestion stands in, as if the controller were mapped to a profile the app
    // knows.
    if (!chosen) chosen = first;
    // A script with an empty profile name means no controller: no profile, no users and no sources
    // are bound.
    if (inst.script.profile.empty() || !chosen) return;
    // Not null, because SuggestInteractionProfileBindings stores only suggestions whose profile
    // was found in the same table.
    const InteractionProfile* profile = FindProfile(chosen->profile);
    s.boundProfile = chosen->profile;
    s.boundUsers.insert(profile->userPaths.begin(), profile->userPaths.end());
    for (const auto& [action, src] : chosen->bindings) {
        if (!inAttached(action) || !Usable(*profile, action->type, src)) continue;
        auto& list = s.sources[action];
        // The app may list the same pair twice; each source is kept once so it is not enumerated
        // twice.
        if (std::find(list.begin(), list.end(), src) == list.end()) list.push_back(src);
    }
}

// Recomputes the value of each live action in the attached sets, once for the null filter and once
// per subaction path. SyncActions must have validated the active sets first, since the handles are
// used here unchecked. A session that is not focused still goes through the loop, which turns
// everything inactive.
void Sync(Session& s, const XrActionsSyncInfo& info, XrTime now) {
    // Uses the delivered state, so input starts only after the app has polled the FOCUSED event.
    const bool focused = s.state == XR_SESSION_STATE_FOCUSED;
    const Tracking t = s.instance->script.At(Now(s));
    // Which user paths each active set listens to; an empty set means all.
    std::map<ActionSet*, std::set<std::string>> active;
    for (std::uint32_t i = 0; i < info.countActiveActionSets; ++i) {
        auto* set = Get<ActionSet>(info.activeActionSets[i].actionSet);
        // Listing a set twice with different subaction paths adds both users to the same entry.
        auto& users = active[set];
        // A null subaction path has no string and is stored as "*", which below matches every
        // user.
        if (const std::string* p = s.instance->PathString(info.activeActionSets[i].subactionPath)) users.insert(*p);
        else users.insert("*");
    }
    // Walks all attached sets, not just the active ones, so that actions of a set left out of this
    // sync become inactive.
    for (ActionSet* set : s.attached) {
        for (Action* a : set->actions) {
            if (!gLive.count(a)) continue;
            // The null filter comes first and combines every source; each subaction path then gets
            // a separate value limited to its own user.
            std::vector<XrPath> filters{XR_NULL_PATH};
            filters.insert(filters.end(), a->subactionPaths.begin(), a->subactionPaths.end());
            for (XrPath filter : filters) {
                // Starts out inactive with zero values, which is what remains when no source
                // contributes.
                ActionValue next;
                const auto act = active.find(set);
                const std::string* f = filter ? s.instance->PathString(filter) : nullptr;
                int count = 0;
                if (focused && act != active.end()) {
                    for (const auto& src : s.sources[a]) {
                        const std::string user = UserPathOf(src);
                        if (f && user != *f) continue;
                        // Skips sources of users for whom the set was not made active in this
                        // sync.
                        if (!act->second.count("*") && !act->second.count(user)) continue;
                        ++count;
                        switch (a->type) {
                            case XR_ACTION_TYPE_BOOLEAN_INPUT:
                                // Several sources are joined by OR. Analogue inputs count as
                                // pressed from 0.5 up, so a trigger at 0.5 reads true and one at
                                // 0.49 false.
                                next.b = next.b || Input(t, src, {"/click", "/value", "/touch"}) >= 0.5f;
                                break;
                            case XR_ACTION_TYPE_FLOAT_INPUT: {
                                const float v = Input(t, src, {"/value", "/click", "/force"});
                                // The source with the largest magnitude wins and keeps its sign:
                                // -0.8 beats 0.5. On a tie the earlier source stays.
                                if (std::fabs(v) > std::fabs(next.f)) next.f = v;
                                break;
                            }
                            case XR_ACTION_TYPE_VECTOR2F_INPUT: {
                                const XrVector2f v{Input(t, src + "/x", {}), Input(t, src + "/y", {})};
                                // Compares squared lengths, so the stick pushed furthest supplies
                                // both axes; axes of different sticks are not mixed.
                                if (v.x * v.x + v.y * v.y > next.v.x * next.v.x + next.v.y * next.v.y) next.v = v;
                                break;
                            }
                            default: break;
                        }
                    }
                }
                // Any matching source makes the action active, even at value 0. For pose actions
                // this is the only result.
                next.active = count > 0;
                ActionValue& prev = s.values[{a, filter}];
                const bool differs = next.b != prev.b || next.f != prev.f || next.v.x != prev.v.x || next.v.y != prev.v.y;
                // Going active or inactive is not a change in this sense. An action that becomes
                // active with a non-zero value reports changed = false.
                next.changed = next.active && prev.active && differs;
                next.lastChange = prev.lastChange;
                // The time also moves when the action has just become active, so lastChange then
                // marks the start of the activity. Otherwise the earlier time is carried over,
                // also through inactive syncs.
                if (next.active && (next.changed || !prev.active)) next.lastChange = now;
                prev = next;
            }
        }
    }
}

// Result of QueryState. The value points into the session's map or at a shared inactive constant,
// so it must be used while gMutex is held.
struct StateQuery {
    Action* action = nullptr;
    const ActionValue* value = nullptr;
};

// Common checks of the action state getters, made before the output structure is looked at. On
// success q.value is set, also for an action that has not been synced yet.
XrResult QueryState(XrSession session, const XrActionStateGetInfo* info, XrActionType type, StateQuery& q) {
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_ACTION_STATE_GET_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    Action* a = Get<Action>(info->action);
    // An action of another instance is a live handle too, so ownership is compared separately.
    if (!a || a->set->instance != s->instance) return XR_ERROR_HANDLE_INVALID;
    if (a->type != type) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (std::find(s->attached.begin(), s->attached.end(), a->set) == s->attached.end())
        return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    // The subaction path must be known to the instance and declared when the action was created.
    if (info->subactionPath != XR_NULL_PATH) {
        if (!s->instance->PathString(info->subactionPath)) return XR_ERROR_PATH_INVALID;
        if (std::find(a->subactionPaths.begin(), a->subactionPaths.end(), info->subactionPath) == a->subactionPaths.end())
            return XR_ERROR_PATH_UNSUPPORTED;
    }
    // Stands in for actions without an entry, which is the case before the first xrSyncActions.
    static const ActionValue kInactive;
    const auto it = s->values.find({a, info->subactionPath});
    q.action = a;
    q.value = it == s->values.end() ? &kInactive : &it->second;
    return XR_SUCCESS;
}

// Accepts the null path, and otherwise only paths the action declared at creation. An unknown id
// and a known but undeclared path give different errors.
XrResult CheckSubaction(const Instance& inst, const Action& a, XrPath path) {
    if (path == XR_NULL_PATH) return XR_SUCCESS;
    if (!inst.PathString(path)) return XR_ERROR_PATH_INVALID;
    if (std::find(a.subactionPaths.begin(), a.subactionPaths.end(), path) == a.subactionPaths.end())
        return XR_ERROR_PATH_UNSUPPORTED;
    return XR_SUCCESS;
}

// ---- teardown ----

void DestroySwapchain(Swapchain& sc) {
    Forget(&sc);
    // GL names can be deleted only while the app's context is current on this thread; otherwise
    // just the runtime's own list is cleared.
    if (sc.session->graphics && sc.session->graphics->current()) sc.session->graphics->DeleteTextures(sc.textures);
    sc.textures.clear();
}

// Takes down everything that belongs to the session. Swapchains go first, since deleting their
// textures needs the session's graphics object. The Session struct itself stays allocated until
// the instance is deleted.
void DestroySession(Session& s) {
    Instance& inst = *s.instance;
    // Swapchains already destroyed are still in the list, so liveness is checked to avoid handling
    // them twice.
    for (auto& sc : inst.swapchains)
        if (sc->session == &s && gLive.count(sc.get())) DestroySwapchain(*sc);
    for (auto& sp : inst.spaces)
        if (sp->session == &s) Forget(sp.get());
    // Queued events hold the session's handle and pointer. Removing them keeps PollEvent from
    // reporting on a session that no longer exists.
    std::erase_if(inst.events, [&](const Event& e) {
        return e.session == &s;
    });
    Forget(&s);
    // Frees the single session slot, so that CreateSession can succeed again on this instance.
    if (inst.session == &s) inst.session = nullptr;
    inst.record.Write({{"type", "session"}, {"event", "destroy"}});
}

// ==== the API ====

XrResult EnumerateInstanceExtensionProperties(const char* layerName, std::uint32_t capacity, std::uint32_t* count,
                                              XrExtensionProperties* props) {
    std::lock_guard lock(gMutex);
    if (layerName) return XR_ERROR_API_LAYER_NOT_PRESENT;
    Script script;
    std::string error;
    // There is no instance at this point, so the script is loaded just for this call to learn
    // which optional extensions to list.
    if (!Script::Load(script, error)) {
        std::fprintf(stderr, "test runtime: %s\n", error.c_str());
        return XR_ERROR_RUNTIME_FAILURE;
    }
    std::vector<std::pair<const char*, std::uint32_t>> ext{{XR_KHR_OPENGL_ENABLE_EXTENSION_NAME, XR_KHR_opengl_enable_SPEC_VERSION}};
    if (script.egl) ext.emplace_back(kEglExtension, 1u);
    if (script.depthLayer)
        ext.emplace_back(XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME, XR_KHR_composition_layer_depth_SPEC_VERSION);
    // Checks the type tag of the entries before any is written. A count query with capacity 0
    // passes no array and skips this.
    if (capacity && props)
        for (std::uint32_t i = 0; i < std::min<std::size_t>(capacity, ext.size()); ++i)
            if (props[i].type != XR_TYPE_EXTENSION_PROPERTIES) return XR_ERROR_VALIDATION_FAILURE;
    return TwoCall(capacity, count, props, ext.size(), [&](std::size_t i) {
        std::snprintf(props[i].extensionName, XR_MAX_EXTENSION_NAME_SIZE, "%s", ext[i].first);
        props[i].extensionVersion = ext[i].second;
    });
}

// The instance is built in a unique_ptr and released only after every check has passed, so a
// refused request leaves neither an object nor a handle behind.
XrResult CreateInstance(const XrInstanceCreateInfo* info, XrInstance* out) {
    std::lock_guard lock(gMutex);
    if (!Typed(info, XR_TYPE_INSTANCE_CREATE_INFO) || !out) return XR_ERROR_VALIDATION_FAILURE;
    const auto& app = info->applicationInfo;
    // Termination is tested before the first character; an unterminated or empty application name
    // is refused.
    if (!Terminated(app.applicationName, XR_MAX_APPLICATION_NAME_SIZE) || !app.applicationName[0])
        return XR_ERROR_NAME_INVALID;
    // Any 1.x version is accepted, and other major versions are not.
    if (XR_VERSION_MAJOR(app.apiVersion) != 1) return XR_ERROR_API_VERSION_UNSUPPORTED;
    auto inst = std::make_unique<Instance>();
    std::string error;
    if (!Script::Load(inst->script, error)) {
        std::fprintf(stderr, "test runtime: %s\n", error.c_str());
        return XR_ERROR_RUNTIME_FAILURE;
    }
    for (std::uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
        const char* name = info->enabledExtensionNames ? info->enabledExtensionNames[i] : nullptr;
        if (!name) return XR_ERROR_VALIDATION_FAILURE;
        // Accepts the same extensions that the enumeration lists for this script. An extension the
        // script turns off is reported as not present, although the runtime has code for it.
        const std::string n = name;
        if (n == XR_KHR_OPENGL_ENABLE_EXTENSION_NAME) inst->extOpenGL = true;
        else if (n == kEglExtension && inst->script.egl) inst->extEgl = true;
        else if (n == XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME && inst->script.depthLayer) inst->extDepth = true;
        else return XR_ERROR_EXTENSION_NOT_PRESENT;
    }
    // Opened last, so that a refused instance does not start or truncate a record.
    inst->record.Open(inst->script.record);
    // From here on the handle is the owner; DestroyInstance deletes the object.
    Instance* p = inst.release();
    *out = HandleOf<XrInstance>(p);
    return XR_SUCCESS;
}

XrResult DestroyInstance(XrInstance instance) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    // Live sessions are torn down first, which also covers their spaces and swapchains and writes
    // to the record, so it must come before the delete.
    for (auto& s : inst->sessions)
        if (gLive.count(s.get())) DestroySession(*s);
    // The actions and sets are freed together with the instance, so their addresses must leave the
    // handle table before that. Otherwise a stale handle would pass the lookup and point at freed
    // memory.
    for (auto& a : inst->actions) Forget(a.get());
    for (auto& a : inst->actionSets) Forget(a.get());
    Forget(inst);
    delete inst;
    return XR_SUCCESS;
}

XrResult GetInstanceProperties(XrInstance instance, XrInstanceProperties* props) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(props, XR_TYPE_INSTANCE_PROPERTIES)) return XR_ERROR_VALIDATION_FAILURE;
    props->runtimeVersion = XR_MAKE_VERSION(0, 1, 0);
    std::snprintf(props->runtimeName, XR_MAX_RUNTIME_NAME_SIZE, "%s", inst->script.runtimeName.c_str());
    return XR_SUCCESS;
}

// Hands out one queued event per call, oldest first. Delivering a state event is also what moves
// s.state, so an app that does not poll stays in its old state and cannot begin its session.
XrResult PollEvent(XrInstance instance, XrEventDataBuffer* event) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(event, XR_TYPE_EVENT_DATA_BUFFER)) return XR_ERROR_VALIDATION_FAILURE;
    if (inst->events.empty()) return XR_EVENT_UNAVAILABLE;
    // Copied, because pop_front destroys the queue's element.
    const Event e = inst->events.front();
    inst->events.pop_front();
    std::memcpy(event, &e.data, sizeof e.data);
    if (e.isState && gLive.count(e.session)) {
        Session& s = *e.session;
        s.state = e.state;
        inst->record.Write({{"type", "state"}, {"state", StateName(e.state)}, {"time", Now(s)}});
        // The runtime is ready for the app as soon as the app has seen the session idle.
        if (e.state == XR_SESSION_STATE_IDLE && !s.begunOnce && s.queuedState == XR_SESSION_STATE_IDLE)
            QueueState(s, XR_SESSION_STATE_READY);
    }
    return XR_SUCCESS;
}

XrResult ResultToString(XrInstance instance, XrResult value, char buffer[XR_MAX_RESULT_STRING_SIZE]) {
    std::lock_guard lock(gMutex);
    if (!Get<Instance>(instance)) return XR_ERROR_HANDLE_INVALID;
    if (!buffer) return XR_ERROR_VALIDATION_FAILURE;
// Expanded by the reflection header's list macro into one case per known result, with the
// enumerator's own name as the text.
#define TESTXR_RESULT_CASE(name, val) \
    case name: std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "%s", #name); return XR_SUCCESS;
    switch (value) {
        XR_LIST_ENUM_XrResult(TESTXR_RESULT_CASE)
        default: break;
    }
#undef TESTXR_RESULT_CASE
    // Unknown codes still succeed and carry their number, split by sign: 12345 gives
    // XR_UNKNOWN_SUCCESS_12345 and -12345 gives XR_UNKNOWN_FAILURE_-12345.
    std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, value >= 0 ? "XR_UNKNOWN_SUCCESS_%d" : "XR_UNKNOWN_FAILURE_%d",
                  static_cast<int>(value));
    return XR_SUCCESS;
}

XrResult StructureTypeToString(XrInstance instance, XrStructureType value, char buffer[XR_MAX_STRUCTURE_NAME_SIZE]) {
    std::lock_guard lock(gMutex);
    if (!Get<Instance>(instance)) return XR_ERROR_HANDLE_INVALID;
    if (!buffer) return XR_ERROR_VALIDATION_FAILURE;
#define TESTXR_TYPE_CASE(name, val) \
    case name: std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "%s", #name); return XR_SUCCESS;
    switch (value) {
        XR_LIST_ENUM_XrStructureType(TESTXR_TYPE_CASE)
        default: break;
    }
#undef TESTXR_TYPE_CASE
    // A type that is not in the header's list is still answered with success, and the text carries
    // its number.
    std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "XR_UNKNOWN_STRUCTURE_TYPE_%d", static_cast<int>(value));
    return XR_SUCCESS;
}

XrResult GetSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* systemId) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_SYSTEM_GET_INFO) || !systemId) return XR_ERROR_VALIDATION_FAILURE;
    // Three kinds of refusal are kept apart: handheld is a real form factor this runtime does not
    // offer, other values are invalid, and a headset the script marks as absent is unavailable.
    if (info->formFactor == XR_FORM_FACTOR_HANDHELD_DISPLAY) return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_VALIDATION_FAILURE;
    if (!inst->script.hmd) return XR_ERROR_FORM_FACTOR_UNAVAILABLE;
    *systemId = kSystemId;
    return XR_SUCCESS;
}

XrResult GetSystemProperties(XrInstance instance, XrSystemId systemId, XrSystemProperties* props) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    // The id alone is not enough; with the headset absent in the script no system exists, even if
    // the app guesses the id.
    if (systemId != kSystemId || !inst->script.hmd) return XR_ERROR_SYSTEM_INVALID;
    if (!Typed(props, XR_TYPE_SYSTEM_PROPERTIES)) return XR_ERROR_VALIDATION_FAILURE;
    props->systemId = kSystemId;
    props->vendorId = 0x7e57;
    std::snprintf(props->systemName, XR_MAX_SYSTEM_NAME_SIZE, "%s", inst->script.systemName.c_str());
    props->graphicsProperties = {kMaxImageSize, kMaxImageSize, kMaxLayers};
    props->trackingProperties = {XR_TRUE, XR_TRUE};
    return XR_SUCCESS;
}

// Takes the result of Get directly, null included, so callers can check handle and system in one
// step.
XrResult CheckSystem(Instance* inst, XrSystemId systemId) {
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (systemId != kSystemId || !inst->script.hmd) return XR_ERROR_SYSTEM_INVALID;
    return XR_SUCCESS;
}

XrResult EnumerateEnvironmentBlendModes(XrInstance instance, XrSystemId systemId, XrViewConfigurationType type,
                                        std::uint32_t capacity, std::uint32_t* count, XrEnvironmentBlendMode* modes) {
    std::lock_guard lock(gMutex);
    if (const XrResult r = CheckSystem(Get<Instance>(instance), systemId); r != XR_SUCCESS) return r;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // Exactly one mode is offered, the same one that EndFrame insists on.
    return TwoCall(capacity, count, modes, 1, [&](std::size_t i) { modes[i] = XR_ENVIRONMENT_BLEND_MODE_OPAQUE; });
}

XrResult EnumerateViewConfigurations(XrInstance instance, XrSystemId systemId, std::uint32_t capacity,
                                     std::uint32_t* count, XrViewConfigurationType* types) {
    std::lock_guard lock(gMutex);
    if (const XrResult r = CheckSystem(Get<Instance>(instance), systemId); r != XR_SUCCESS) return r;
    return TwoCall(capacity, count, types, 1,
                   [&](std::size_t i) { types[i] = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO; });
}

XrResult GetViewConfigurationProperties(XrInstance instance, XrSystemId systemId, XrViewConfigurationType type,
                                        XrViewConfigurationProperties* props) {
    std::lock_guard lock(gMutex);
    if (const XrResult r = CheckSystem(Get<Instance>(instance), systemId); r != XR_SUCCESS) return r;
    if (!Typed(props, XR_TYPE_VIEW_CONFIGURATION_PROPERTIES)) return XR_ERROR_VALIDATION_FAILURE;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    props->viewConfigurationType = type;
    props->fovMutable = XR_FALSE;
    return XR_SUCCESS;
}

XrResult EnumerateViewConfigurationViews(XrInstance instance, XrSystemId systemId, XrViewConfigurationType type,
                                         std::uint32_t capacity, std::uint32_t* count, XrViewConfigurationView* views) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (const XrResult r = CheckSystem(inst, systemId); r != XR_SUCCESS) return r;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // The type tags are checked only when both views will be written. A count query or too small a
    // capacity is left to TwoCall, which writes no view then.
    if (capacity >= 2 && views)
        for (int i = 0; i < 2; ++i)
            if (views[i].type != XR_TYPE_VIEW_CONFIGURATION_VIEW) return XR_ERROR_VALIDATION_FAILURE;
    return TwoCall(capacity, count, views, 2, [&](std::size_t i) {
        views[i].recommendedImageRectWidth = inst->script.viewWidth;
        views[i].recommendedImageRectHeight = inst->script.viewHeight;
        views[i].maxImageRectWidth = kMaxImageSize;
        views[i].maxImageRectHeight = kMaxImageSize;
        // Recommended and maximum are both 1, matching CreateSwapchain, which refuses multisampled
        // images.
        views[i].recommendedSwapchainSampleCount = 1;
        views[i].maxSwapchainSampleCount = 1;
    });
}

XrResult GetOpenGLGraphicsRequirements(XrInstance instance, XrSystemId systemId,
                                       XrGraphicsRequirementsOpenGLKHR* requirements) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (const XrResult r = CheckSystem(inst, systemId); r != XR_SUCCESS) return r;
    if (!Typed(requirements, XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR)) return XR_ERROR_VALIDATION_FAILURE;
    requirements->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
    requirements->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    // CreateSession refuses to go on until this flag is set when the OpenGL extension is enabled.
    inst->graphicsRequirementsQueried = true;
    return XR_SUCCESS;
}

// Creates the session and queues IDLE. The app then polls IDLE, which queues READY, and may call
// xrBeginSession once READY has been polled too.
XrResult CreateSession(XrInstance instance, const XrSessionCreateInfo* info, XrSession* out) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_SESSION_CREATE_INFO) || !out) return XR_ERROR_VALIDATION_FAILURE;
    if (info->systemId != kSystemId || !inst->script.hmd) return XR_ERROR_SYSTEM_INVALID;
    if (inst->extOpenGL && !inst->graphicsRequirementsQueried) return XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING;
    // One session per instance at a time; DestroySession clears this pointer again.
    if (inst->session) return XR_ERROR_LIMIT_REACHED;
    XrResult result = XR_SUCCESS;
    // Finds the app's GL context in the next chain, limited to the binding kinds whose extensions
    // were enabled. On failure `result` holds the error to return.
    auto graphics = Graphics::FromChain(info->next, inst->extOpenGL, inst->extEgl, result);
    if (!graphics) return result;
    auto s = std::make_unique<Session>();
    s->instance = inst;
    s->graphics = std::move(graphics);
    // Frame length in whole nanoseconds: 90 Hz gives 11111111 and 72 Hz gives 13888889.
    s->period = static_cast<std::int64_t>(std::llround(1e9 / inst->script.displayHz));
    Session* p = s.get();
    inst->sessions.push_back(std::move(s));
    inst->session = p;
    *out = HandleOf<XrSession>(p);
    // Queued after the handle is registered, because PollEvent applies a state only to a live
    // session.
    QueueState(*p, XR_SESSION_STATE_IDLE);
    return XR_SUCCESS;
}

XrResult DestroySessionApi(XrSession session) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    DestroySession(*s);
    return XR_SUCCESS;
}

// Starts the frame loop. The session counts as running at once, while the SYNCHRONIZED state
// reaches the app with its next polls.
XrResult BeginSession(XrSession session, const XrSessionBeginInfo* info) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_SESSION_BEGIN_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    // Mono is a valid value that this runtime does not offer, so it passes here and is refused
    // further down, after the checks on the session's state.
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO &&
        info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_MONO)
        return XR_ERROR_VALIDATION_FAILURE;
    if (s->running) return XR_ERROR_SESSION_RUNNING;
    // Tests the delivered state, so READY must have been polled and not merely queued.
    if (s->state != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // Script time counts from this moment; all scripted poses, inputs and events are placed
    // relative to it.
    if (!s->begunOnce) s->t0 = MonotonicNow();
    s->begunOnce = true;
    s->running = true;
    // Makes the next xrEndFrame count as the first one, which moves the session on to VISIBLE and
    // FOCUSED.
    s->firstFrameEnded = false;
    s->pendingWaits = 0;
    s->frameBegun = false;
    s->instance->record.Write({{"type", "session"}, {"event", "begin"}});
    QueueState(*s, XR_SESSION_STATE_SYNCHRONIZED);
    return XR_SUCCESS;
}

// Allowed once the app has polled STOPPING, or after a loss. Frame bookkeeping is cleared, so a
// frame left open at this point is dropped.
XrResult EndSession(XrSession session) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
    const bool lost = s->state == XR_SESSION_STATE_LOSS_PENDING;
    if (s->state != XR_SESSION_STATE_STOPPING && !lost) return XR_ERROR_SESSION_NOT_STOPPING;
    s->running = false;
    s->frameBegun = false;
    s->pendingWaits = 0;
    s->instance->record.Write({{"type", "session"}, {"event", "end"}});
    // A lost session gets no further states, so nothing is queued and the app is told of the loss
    // by the return value.
    if (lost) return XR_SESSION_LOSS_PENDING;
    // Both are queued together. PollEvent does not answer this IDLE with READY, since the session
    // has begun before.
    QueueState(*s, XR_SESSION_STATE_IDLE);
    QueueState(*s, XR_SESSION_STATE_EXITING);
    return XR_SUCCESS;
}

// Only queues the way down to STOPPING. The session goes on running until the app has polled that
// state and calls xrEndSession.
XrResult RequestExitSession(XrSession session) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
    QueueStop(*s);
    return XR_SUCCESS;
}

XrResult EnumerateReferenceSpaces(XrSession session, std::uint32_t capacity, std::uint32_t* count,
                                  XrReferenceSpaceType* types) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    // VIEW and LOCAL are offered unconditionally, STAGE only if the script has one.
    // ReferenceSpaceOffered must accept the same set.
    std::vector<XrReferenceSpaceType> list{XR_REFERENCE_SPACE_TYPE_VIEW, XR_REFERENCE_SPACE_TYPE_LOCAL};
    if (s->instance->script.stage) list.push_back(XR_REFERENCE_SPACE_TYPE_STAGE);
    return TwoCall(capacity, count, types, list.size(), [&](std::size_t i) { types[i] = list[i]; });
}

bool ReferenceSpaceOffered(const Session& s, XrReferenceSpaceType type) {
    return type == XR_REFERENCE_SPACE_TYPE_VIEW || type == XR_REFERENCE_SPACE_TYPE_LOCAL ||
           (type == XR_REFERENCE_SPACE_TYPE_STAGE && s.instance->script.stage);
}

XrResult CreateReferenceSpace(XrSession session, const XrReferenceSpaceCreateInfo* info, XrSpace* out) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_REFERENCE_SPACE_CREATE_INFO) || !out) return XR_ERROR_VALIDATION_FAILURE;
    if (!ReferenceSpaceOffered(*s, info->referenceSpaceType)) return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    if (!PoseValid(info->poseInReferenceSpace)) return XR_ERROR_POSE_INVALID;
    auto sp = std::make_unique<Space>();
    sp->session = s;
    sp->reference = true;
    sp->referenceType = info->referenceSpaceType;
    sp->offset = info->poseInReferenceSpace;
    // PoseValid lets through small deviations from unit length. Normalising here makes the
    // conjugate a true inverse, which LocateSpace relies on when this space is the base.
    sp->offset.orientation = Normalized(sp->offset.orientation);
    *out = HandleOf<XrSpace>(sp.get());
    s->instance->spaces.push_back(std::move(sp));
    return XR_SUCCESS;
}

XrResult GetReferenceSpaceBoundsRect(XrSession session, XrReferenceSpaceType type, XrExtent2Df* bounds) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!bounds) return XR_ERROR_VALIDATION_FAILURE;
    if (!ReferenceSpaceOffered(*s, type)) return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    // The stage is a fixed 3 by 3 metre area.
    if (type == XR_REFERENCE_SPACE_TYPE_STAGE) {
        *bounds = {3.0f, 3.0f};
        return XR_SUCCESS;
    }
    *bounds = {0.0f, 0.0f};
    return XR_SPACE_BOUNDS_UNAVAILABLE;
}

// Creates a space that follows a pose action. Unlike state queries it does not need the action set
// attached; until the action is bound and synced, the space is simply not locatable.
XrResult CreateActionSpace(XrSession session, const XrActionSpaceCreateInfo* info, XrSpace* out) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_ACTION_SPACE_CREATE_INFO) || !out) return XR_ERROR_VALIDATION_FAILURE;
    Action* a = Get<Action>(info->action);
    if (!a || a->set->instance != s->instance) return XR_ERROR_HANDLE_INVALID;
    if (a->type != XR_ACTION_TYPE_POSE_INPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (const XrResult r = CheckSubaction(*s->instance, *a, info->subactionPath); r != XR_SUCCESS) return r;
    if (!PoseValid(info->poseInActionSpace)) return XR_ERROR_POSE_INVALID;
    auto sp = std::make_unique<Space>();
    sp->session = s;
    sp->reference = false;
    sp->action = a;
    sp->subactionPath = info->subactionPath;
    sp->offset = info->poseInActionSpace;
    sp->offset.orientation = Normalized(sp->offset.orientation);
    *out = HandleOf<XrSpace>(sp.get());
    s->instance->spaces.push_back(std::move(sp));
    return XR_SUCCESS;
}

// Expresses one space in another at a given time. Both are taken to the common origin first and
// then combined, so any pair of spaces of the same session works.
XrResult LocateSpace(XrSpace space, XrSpace baseSpace, XrTime time, XrSpaceLocation* location) {
    std::lock_guard lock(gMutex);
    Space* sp = Get<Space>(space);
    Space* base = Get<Space>(baseSpace);
    if (!sp || !base || sp->session != base->session) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(location, XR_TYPE_SPACE_LOCATION)) return XR_ERROR_VALIDATION_FAILURE;
    // The time selects the point in the script, so it may lie before or after the current frame.
    if (time <= 0) return XR_ERROR_TIME_INVALID;
    const auto a = WorldPose(*sp, time);
    const auto b = WorldPose(*base, time);
    // Velocities are not simulated. A velocity structure chained by the app is filled with zeros
    // and no valid flags, so it does not keep stale contents.
    for (auto* h = static_cast<XrBaseOutStructure*>(location->next); h; h = h->next)
        if (h->type == XR_TYPE_SPACE_VELOCITY) {
            auto* v = reinterpret_cast<XrSpaceVelocity*>(h);
            v->velocityFlags = 0;
            v->linearVelocity = v->angularVelocity = {0, 0, 0};
        }
    // An untracked space is a successful call with all flags clear. The identity pose is only a
    // defined filler, and the app must look at the flags.
    if (!a || !b) {
        location->locationFlags = 0;
        location->pose = Identity();
        return XR_SUCCESS;
    }
    // Inverse of the base times the space: with the base at (1, 0, 0), the space at (3, 0, 0) and
    // no rotation, the result is (2, 0, 0).
    location->pose = Compose(Invert(*b), *a);
    location->locationFlags = XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT |
                              XR_SPACE_LOCATION_POSITION_TRACKED_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT;
    return XR_SUCCESS;
}

XrResult DestroySpace(XrSpace space) {
    std::lock_guard lock(gMutex);
    Space* sp = Get<Space>(space);
    if (!sp) return XR_ERROR_HANDLE_INVALID;
    // Only the handle dies. The Space object stays in the instance's list, so other live spaces
    // are not affected.
    Forget(sp);
    return XR_SUCCESS;
}

// Derives both eye poses from the scripted head pose and expresses them in the space the app asks
// for.
XrResult LocateViews(XrSession session, const XrViewLocateInfo* info, XrViewState* viewState, std::uint32_t capacity,
                     std::uint32_t* count, XrView* views) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_VIEW_LOCATE_INFO) || !Typed(viewState, XR_TYPE_VIEW_STATE))
        return XR_ERROR_VALIDATION_FAILURE;
    if (info->viewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    Space* base = Get<Space>(info->space);
    if (!base || base->session != s) return XR_ERROR_HANDLE_INVALID;
    if (info->displayTime <= 0) return XR_ERROR_TIME_INVALID;
    // As with the other two-call functions, the tags are checked only if both entries are going to
    // be written.
    if (capacity >= 2 && views)
        for (int i = 0; i < 2; ++i)
            if (views[i].type != XR_TYPE_VIEW) return XR_ERROR_VALIDATION_FAILURE;
    const Script& script = s->instance->script;
    const XrPosef head = script.At(Seconds(*s, info->displayTime)).head;
    const auto b = WorldPose(*base, info->displayTime);
    const XrResult r = TwoCall(capacity, count, views, 2, [&](std::size_t i) {
        // Each eye sits half the eye distance from the head's centre along the head's own x axis.
        // With an ipd of 0.064 the left eye is at -0.032 and the right one at +0.032.
        const float side = i == 0 ? -0.5f : 0.5f;
        const XrPosef eye = Compose(head, XrPosef{{0, 0, 0, 1}, {side * script.ipd, 0, 0}});
        // If the base space cannot be located, the views get the identity pose and the flags below
        // are cleared to mark them invalid.
        views[i].pose = b ? Compose(Invert(*b), eye) : Identity();
        views[i].fov = script.fov[i];
    });
    // The flags are set only when views were written. A count query reports 0, and a failed call
    // leaves the view state untouched.
    if (r == XR_SUCCESS && capacity > 0)
        viewState->viewStateFlags = b ? (XR_VIEW_STATE_POSITION_VALID_BIT | XR_VIEW_STATE_ORIENTATION_VALID_BIT |
                                         XR_VIEW_STATE_POSITION_TRACKED_BIT | XR_VIEW_STATE_ORIENTATION_TRACKED_BIT)
                                      : 0;
    else if (r == XR_SUCCESS)
        viewState->viewStateFlags = 0;
    return r;
}

// ---- swapchains ----

XrResult EnumerateSwapchainFormats(XrSession session, std::uint32_t capacity, std::uint32_t* count,
                                   std::int64_t* formats) {
    std::lock_guard lock(gMutex);
    if (!Get<Session>(session)) return XR_ERROR_HANDLE_INVALID;
    const auto& list = Graphics::Formats();
    // Keeps the order of the list, because apps tend to take the first format they know.
    return TwoCall(capacity, count, formats, list.size(), [&](std::size_t i) { formats[i] = list[i]; });
}

// Validates the request, then creates the textures in the app's own GL context. The checks run
// before any GL work, and the handle is registered only after the textures exist.
XrResult CreateSwapchain(XrSession session, const XrSwapchainCreateInfo* info, XrSwapchain* out) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_SWAPCHAIN_CREATE_INFO) || !out) return XR_ERROR_VALIDATION_FAILURE;
    const auto& formats = Graphics::Formats();
    if (std::find(formats.begin(), formats.end(), info->format) == formats.end())
        return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    // Protected content is refused up front, whatever the format or size.
    if (info->createFlags & XR_SWAPCHAIN_CREATE_PROTECTED_CONTENT_BIT) return XR_ERROR_FEATURE_UNSUPPORTED;
    const bool depth = Graphics::IsDepthFormat(info->format);
    // The attachment usage has to fit the format: depth formats cannot be colour targets, nor
    // colour formats depth targets. Naming neither usage is accepted.
    if ((depth && (info->usageFlags & XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT)) ||
        (!depth && (info->usageFlags & XR_SWAPCHAIN_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT)))
        return XR_ERROR_FEATURE_UNSUPPORTED;
    if (info->sampleCount == 0 || info->width == 0 || info->height == 0 || info->arraySize == 0 ||
        info->mipCount == 0 || info->faceCount == 0 || info->width > kMaxImageSize || info->height > kMaxImageSize)
        return XR_ERROR_VALIDATION_FAILURE;
    // Multisampling and cube maps are valid requests that this runtime does not support, hence a
    // different error from the zero values above.
    if (info->sampleCount > 1 || info->faceCount != 1) return XR_ERROR_FEATURE_UNSUPPORTED;
    if (!s->graphics->current()) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    auto sc = std::make_unique<Swapchain>();
    sc->session = s;
    sc->info = *info;
    // The chain belongs to the caller and may be gone after this call, so the stored copy must not
    // keep the pointer.
    sc->info.next = nullptr;
    // A static image swapchain holds one image, which AcquireSwapchainImage allows to be acquired
    // once.
    const std::uint32_t images = (info->createFlags & XR_SWAPCHAIN_CREATE_STATIC_IMAGE_BIT) ? 1 : kImagesPerSwapchain;
    std::string error;
    if (!s->graphics->CreateTextures(info->format, info->width, info->height, info->arraySize, info->mipCount, images,
                                     sc->textures, error)) {
        std::fprintf(stderr, "test runtime: %s\n", error.c_str());
        return XR_ERROR_RUNTIME_FAILURE;
    }
    *out = HandleOf<XrSwapchain>(sc.get());
    s->instance->swapchains.push_back(std::move(sc));
    return XR_SUCCESS;
}

XrResult DestroySwapchainApi(XrSwapchain swapchain) {
    std::lock_guard lock(gMutex);
    Swapchain* sc = Get<Swapchain>(swapchain);
    if (!sc) return XR_ERROR_HANDLE_INVALID;
    DestroySwapchain(*sc);
    return XR_SUCCESS;
}

XrResult EnumerateSwapchainImages(XrSwapchain swapchain, std::uint32_t capacity, std::uint32_t* count,
                                  XrSwapchainImageBaseHeader* images) {
    std::lock_guard lock(gMutex);
    Swapchain* sc = Get<Swapchain>(swapchain);
    if (!sc) return XR_ERROR_HANDLE_INVALID;
    auto* gl = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
    // The array is checked only if it can take all images; otherwise TwoCall reports the count or
    // the error without writing any.
    if (capacity >= sc->textures.size() && gl)
        for (std::size_t i = 0; i < sc->textures.size(); ++i)
            if (gl[i].type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR) return XR_ERROR_VALIDATION_FAILURE;
    return TwoCall(capacity, count, images, sc->textures.size(), [&](std::size_t i) { gl[i].image = sc->textures[i]; });
}

// Hands out the images in a fixed cycle. Several may be acquired before the first is waited on;
// they queue up in `acquired` and are waited on and released in the same order.
XrResult AcquireSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageAcquireInfo* info, std::uint32_t* index) {
    std::lock_guard lock(gMutex);
    Swapchain* sc = Get<Swapchain>(swapchain);
    if (!sc) return XR_ERROR_HANDLE_INVALID;
    if ((info && info->type != XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO) || !index) return XR_ERROR_VALIDATION_FAILURE;
    // All images are in the app's hands, so one must be released before the next acquire.
    if (sc->acquired.size() == sc->textures.size()) return XR_ERROR_CALL_ORDER_INVALID;
    // A static image is written once, so a second acquire is refused even after a release.
    if ((sc->info.createFlags & XR_SWAPCHAIN_CREATE_STATIC_IMAGE_BIT) && sc->acquiredOnce)
        return XR_ERROR_CALL_ORDER_INVALID;
    *index = sc->next;
    sc->acquired.push_back(sc->next);
    // With 3 images the indices run 0, 1, 2, 0 and so on.
    sc->next = (sc->next + 1) % static_cast<std::uint32_t>(sc->textures.size());
    sc->acquiredOnce = true;
    return XR_SUCCESS;
}

// Marks the oldest acquired image as ready. It returns at once and ignores the timeout, since
// nothing else in the runtime holds the images.
XrResult WaitSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageWaitInfo* info) {
    std::lock_guard lock(gMutex);
    Swapchain* sc = Get<Swapchain>(swapchain);
    if (!sc) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    // Only one image can be in the waited state, so the app must release it before waiting on the
    // next one.
    if (sc->acquired.empty() || sc->waited) return XR_ERROR_CALL_ORDER_INVALID;
    sc->waited = true;
    return XR_SUCCESS;
}

XrResult ReleaseSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageReleaseInfo* info) {
    std::lock_guard lock(gMutex);
    Swapchain* sc = Get<Swapchain>(swapchain);
    if (!sc) return XR_ERROR_HANDLE_INVALID;
    if (info && info->type != XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO) return XR_ERROR_VALIDATION_FAILURE;
    // A waited image implies a non-empty queue, so front() below is valid.
    if (!sc->waited) return XR_ERROR_CALL_ORDER_INVALID;
    // Layers name a swapchain and not an image, so this index decides which texture a submitted
    // frame refers to.
    sc->lastReleased = static_cast<int>(sc->acquired.front());
    sc->acquired.pop_front();
    sc->waited = false;
    return XR_SUCCESS;
}

// ---- frames ----

XrResult WaitFrame(XrSession session, const XrFrameWaitInfo* info, XrFrameState* state) {
    // Carries the wake-up time out of the locked block, so the sleep happens without the lock and
    // other threads can go on calling the runtime. The session is not touched afterwards, as it
    // may be destroyed meanwhile.
    XrTime sleepUntil = 0;
    XrResult result = XR_SUCCESS;
    {
        std::lock_guard lock(gMutex);
        Session* s = Get<Session>(session);
        if (!s) return XR_ERROR_HANDLE_INVALID;
        if ((info && info->type != XR_TYPE_FRAME_WAIT_INFO) || !Typed(state, XR_TYPE_FRAME_STATE))
            return XR_ERROR_VALIDATION_FAILURE;
        if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
        // The first frame lies one period after the session's start, later ones one period after
        // the previous prediction.
        XrTime next = s->lastPredicted ? s->lastPredicted + s->period : s->t0 + s->period;
        if (s->instance->script.realtime) {
            const XrTime now = MonotonicNow();
            // Skips missed slots but stays on the same grid. With a period of 10, next = 105 and
            // now = 127, the step is (22 / 10 + 1) * 10 = 30 and gives 135, the first slot after
            // now.
            if (next < now) next += ((now - next) / s->period + 1) * s->period;
            sleepUntil = next;
        }
        // Must be stored before RunScriptEvents, which takes its current time from it.
        s->lastPredicted = next;
        // Counts waits that xrBeginFrame may still consume. The cap keeps repeated waits without a
        // begin from piling up.
        s->pendingWaits = std::min(s->pendingWaits + 1, 2);
        RunScriptEvents(*s);
        state->predictedDisplayTime = next;
        state->predictedDisplayPeriod = s->period;
        // Based on the delivered state: the app is asked to render only once it has polled VISIBLE
        // or FOCUSED.
        state->shouldRender = s->state == XR_SESSION_STATE_VISIBLE || s->state == XR_SESSION_STATE_FOCUSED;
        if (s->state == XR_SESSION_STATE_LOSS_PENDING) result = XR_SESSION_LOSS_PENDING;
    }
    if (sleepUntil) {
        const XrTime now = MonotonicNow();
        if (sleepUntil > now) std::this_thread::sleep_for(std::chrono::nanoseconds(sleepUntil - now));
    }
    return result;
}

// Uses up one xrWaitFrame and opens a frame for xrEndFrame. Without a preceding wait the order of
// calls is wrong.
XrResult BeginFrame(XrSession session, const XrFrameBeginInfo* info) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (info && info->type != XR_TYPE_FRAME_BEGIN_INFO) return XR_ERROR_VALIDATION_FAILURE;
    if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (s->pendingWaits == 0) return XR_ERROR_CALL_ORDER_INVALID;
    --s->pendingWaits;
    // The previous frame was begun but not ended. It is discarded and the new one takes its place,
    // so frameBegun stays set and one xrEndFrame closes it.
    if (s->frameBegun) return XR_FRAME_DISCARDED;
    s->frameBegun = true;
    return s->state == XR_SESSION_STATE_LOSS_PENDING ? XR_SESSION_LOSS_PENDING : XR_SUCCESS;
}

const char* SpaceName(const Space& sp) {
    if (!sp.reference) return "ACTION";
    switch (sp.referenceType) {
        case XR_REFERENCE_SPACE_TYPE_VIEW: return "VIEW";
        case XR_REFERENCE_SPACE_TYPE_LOCAL: return "LOCAL";
        // Only STAGE is left here, because CreateReferenceSpace admits no other type.
        default: return "STAGE";
    }
}

// Checks that a layer's image can be read: a live swapchain of this session, an image released at
// least once, a rectangle inside it and an existing array layer. Capture relies on these checks
// and does not repeat them.
XrResult CheckSubImage(const Session& s, const XrSwapchainSubImage& sub) {
    const Swapchain* sc = Get<Swapchain>(sub.swapchain);
    if (!sc || sc->session != &s) return XR_ERROR_HANDLE_INVALID;
    if (sc->lastReleased < 0) return XR_ERROR_LAYER_INVALID;
    const auto& r = sub.imageRect;
    // The sums are made in 64 bits, as an offset near the int32 maximum plus the extent would
    // overflow. For a width of 1024, offset 512 with extent 512 just fits and offset 513 does not.
    if (r.offset.x < 0 || r.offset.y < 0 || r.extent.width <= 0 || r.extent.height <= 0 ||
        static_cast<std::int64_t>(r.offset.x) + r.extent.width > sc->info.width ||
        static_cast<std::int64_t>(r.offset.y) + r.extent.height > sc->info.height)
        return XR_ERROR_SWAPCHAIN_RECT_INVALID;
    if (sub.imageArrayIndex >= sc->info.arraySize) return XR_ERROR_VALIDATION_FAILURE;
    return XR_SUCCESS;
}

// Walks the view's next chain for depth information and returns the first match, or null when the
// app submits none.
const XrCompositionLayerDepthInfoKHR* DepthOf(const XrCompositionLayerProjectionView& v) {
    for (auto* h = static_cast<const XrBaseInStructure*>(v.next); h; h = h->next)
        if (h->type == XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR)
            return reinterpret_cast<const XrCompositionLayerDepthInfoKHR*>(h);
    return nullptr;
}

// Validates one submitted layer without changing anything. Success means it is a projection or a
// quad layer with a live space, which EndFrame takes for granted in its second pass.
XrResult CheckLayer(const Session& s, const XrCompositionLayerBaseHeader* layer) {
    if (!layer) return XR_ERROR_LAYER_INVALID;
    const Space* sp = Get<Space>(layer->space);
    if (layer->type == XR_TYPE_COMPOSITION_LAYER_PROJECTION) {
        if (!sp || sp->session != &s) return XR_ERROR_HANDLE_INVALID;
        const auto* p = reinterpret_cast<const XrCompositionLayerProjection*>(layer);
        if (p->viewCount != 2 || !p->views) return XR_ERROR_VALIDATION_FAILURE;
        for (std::uint32_t i = 0; i < p->viewCount; ++i) {
            const auto& v = p->views[i];
            if (v.type != XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW) return XR_ERROR_VALIDATION_FAILURE;
            if (!PoseValid(v.pose)) return XR_ERROR_POSE_INVALID;
            if (const XrResult r = CheckSubImage(s, v.subImage); r != XR_SUCCESS) return r;
            // Depth information is looked at only if the app enabled the extension; otherwise the
            // chained structure is ignored.
            if (const auto* d = DepthOf(v); d && s.instance->extDepth) {
                if (const XrResult r = CheckSubImage(s, d->subImage); r != XR_SUCCESS) return r;
                // Written as a negated condition so that NaN, for which every comparison is false,
                // is refused too. nearZ may be larger than farZ, as in reversed depth, but the two
                // must differ.
                if (!(d->minDepth >= 0.0f && d->minDepth <= d->maxDepth && d->maxDepth <= 1.0f) ||
                    d->nearZ == d->farZ)
                    return XR_ERROR_VALIDATION_FAILURE;
            }
        }
        return XR_SUCCESS;
    }
    if (layer->type == XR_TYPE_COMPOSITION_LAYER_QUAD) {
        if (!sp || sp->session != &s) return XR_ERROR_HANDLE_INVALID;
        const auto* q = reinterpret_cast<const XrCompositionLayerQuad*>(layer);
        if (!PoseValid(q->pose)) return XR_ERROR_POSE_INVALID;
        return CheckSubImage(s, q->subImage);
    }
    return XR_ERROR_LAYER_INVALID;
}

// Saves both views of a projection layer as PNG files if the script asks for this frame. Failures
// are printed and do not affect the result of xrEndFrame.
void Capture(Session& s, long long index, const XrCompositionLayerProjection& p) {
    Instance& inst = *s.instance;
    // Indices count frames that had a projection layer, starting at 0; frames with no layers or
    // only quads are not counted.
    const auto& frames = inst.script.captureFrames;
    if (std::find(frames.begin(), frames.end(), index) == frames.end()) return;
    if (!s.graphics->current()) {
        std::fprintf(stderr, "test runtime: no GL context current for capturing frame %lld\n", index);
        return;
    }
    for (std::uint32_t i = 0; i < p.viewCount; ++i) {
        const auto& sub = p.views[i].subImage;
        // CheckLayer has just verified this handle under the same lock, so it cannot be null, and
        // lastReleased is not negative.
        const Swapchain& sc = *Get<Swapchain>(sub.swapchain);
        std::vector<std::uint8_t> rgba;
        std::string error;
        // For index 12 the files are named frame-12-eye-0.png and frame-12-eye-1.png within the
        // capture directory.
        const std::string file = inst.script.captureDir + "/frame-" + std::to_string(index) + "-eye-" +
                                 std::to_string(i) + ".png";
        // Reads the image released last and just the view's own rectangle, so two eyes sharing one
        // texture still give separate pictures.
        if (!s.graphics->Read(sc.textures[static_cast<std::size_t>(sc.lastReleased)], sc.info.arraySize > 1,
                              sc.info.width, sc.info.height, sc.info.arraySize, sub.imageArrayIndex, sub.imageRect,
                              rgba, error) ||
            !WritePng(file, sub.imageRect.extent.width, sub.imageRect.extent.height, rgba, error)) {
            std::fprintf(stderr, "test runtime: %s\n", error.c_str());
            continue;
        }
        // Recorded only after the file was written, so a capture line means that the picture
        // exists.
        inst.record.Write({{"type", "capture"}, {"frame", index}, {"eye", i}, {"file", file}});
    }
}

// Closes the frame: validates all layers, records what was submitted, captures the picture if
// wanted and, after the first frame, moves the session on to VISIBLE and FOCUSED.
XrResult EndFrame(XrSession session, const XrFrameEndInfo* info) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_FRAME_END_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    if (!s->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (!s->frameBegun) return XR_ERROR_CALL_ORDER_INVALID;
    if (info->displayTime <= 0) return XR_ERROR_TIME_INVALID;
    if (info->environmentBlendMode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE)
        return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    if (info->layerCount > kMaxLayers) return XR_ERROR_LAYER_LIMIT_EXCEEDED;
    if (info->layerCount > 0 && !info->layers) return XR_ERROR_VALIDATION_FAILURE;
    // All layers are checked before any state changes. If one is bad, the frame stays open,
    // nothing is recorded and the app may call again with corrected layers.
    for (std::uint32_t i = 0; i < info->layerCount; ++i)
        if (const XrResult r = CheckLayer(*s, info->layers[i]); r != XR_SUCCESS) return r;
    s->frameBegun = false;

    json layers = json::array();
    const XrCompositionLayerProjection* projection = nullptr;
    for (std::uint32_t i = 0; i < info->layerCount; ++i) {
        const auto* layer = info->layers[i];
        const Space& sp = *Get<Space>(layer->space);
        if (layer->type == XR_TYPE_COMPOSITION_LAYER_QUAD) {
            layers.push_back({{"type", "quad"}, {"space", SpaceName(sp)}});
            continue;
        }
        const auto* p = reinterpret_cast<const XrCompositionLayerProjection*>(layer);
        // Only the first projection layer is numbered and captured, though all of them are
        // recorded.
        if (!projection) projection = p;
        json views = json::array();
        for (std::uint32_t v = 0; v < p->viewCount; ++v) {
            const auto& view = p->views[v];
            json j = {{"width", view.subImage.imageRect.extent.width},
                      {"height", view.subImage.imageRect.extent.height},
                      {"fov", json::array({view.fov.angleLeft, view.fov.angleRight, view.fov.angleUp, view.fov.angleDown})},
                      {"p", Vec(view.pose.position)},
                      {"q", Quat(view.pose.orientation)}};
            // "depth" is recorded as false when the extension is not enabled, even if the app
            // chained depth information.
            const auto* d = s->instance->extDepth ? DepthOf(view) : nullptr;
            j["depth"] = d != nullptr;
            if (d) {
                j["nearZ"] = d->nearZ;
                j["farZ"] = d->farZ;
            }
            views.push_back(std::move(j));
        }
        layers.push_back({{"type", "projection"}, {"space", SpaceName(sp)}, {"views", std::move(views)}});
    }
    // The index counts successful xrEndFrame calls, while the projection index below counts only
    // those with a projection layer. After one empty frame, the first rendered frame has index 1
    // and projection 0.
    json line = {{"type", "frame"}, {"index", s->endFrames++}, {"time", Seconds(*s, info->displayTime)}};
    long long projectionIndex = -1;
    if (projection) {
        projectionIndex = s->projectionFrames++;
        line["projection"] = projectionIndex;
    }
    line["layers"] = std::move(layers);
    s->instance->record.Write(line);
    // Runs after the frame line is written, so capture lines follow the frame they belong to.
    if (projection) Capture(*s, projectionIndex, *projection);

    if (!s->firstFrameEnded) {
        s->firstFrameEnded = true;
        // If an exit or a loss was queued in the meantime, queuedState is no longer SYNCHRONIZED
        // and the session does not move up.
        if (s->queuedState == XR_SESSION_STATE_SYNCHRONIZED) {
            QueueState(*s, XR_SESSION_STATE_VISIBLE);
            // A focusLoss that fired before the first frame keeps the session at VISIBLE until a
            // focusGain.
            if (s->wantFocus) QueueState(*s, XR_SESSION_STATE_FOCUSED);
        }
    }
    return s->state == XR_SESSION_STATE_LOSS_PENDING ? XR_SESSION_LOSS_PENDING : XR_SUCCESS;
}

// ---- paths ----

XrResult StringToPath(XrInstance instance, const char* pathString, XrPath* path) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (!pathString || !path) return XR_ERROR_VALIDATION_FAILURE;
    if (!WellFormedPath(pathString)) return XR_ERROR_PATH_FORMAT_INVALID;
    *path = inst->Intern(pathString);
    return XR_SUCCESS;
}

XrResult PathToString(XrInstance instance, XrPath path, std::uint32_t capacity, std::uint32_t* count, char* buffer) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    // Null covers both XR_NULL_PATH and ids this instance has not handed out.
    const std::string* s = inst->PathString(path);
    if (!s) return XR_ERROR_PATH_INVALID;
    return TwoCallString(capacity, count, buffer, *s);
}

// ---- actions ----

XrResult CreateActionSet(XrInstance instance, const XrActionSetCreateInfo* info, XrActionSet* out) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_ACTION_SET_CREATE_INFO) || !out) return XR_ERROR_VALIDATION_FAILURE;
    // Checked first because the comparisons and copies below treat the array as a C string.
    if (!WellFormedName(info->actionSetName, XR_MAX_ACTION_SET_NAME_SIZE)) return XR_ERROR_PATH_FORMAT_INVALID;
    if (!Terminated(info->localizedActionSetName, XR_MAX_LOCALIZED_ACTION_SET_NAME_SIZE) ||
        !info->localizedActionSetName[0])
        return XR_ERROR_LOCALIZED_NAME_INVALID;
    for (const auto& set : inst->actionSets) {
        // Destroyed sets remain in the list, and skipping them frees their names for reuse.
        if (!gLive.count(set.get())) continue;
        if (set->name == info->actionSetName) return XR_ERROR_NAME_DUPLICATED;
        if (set->localizedName == info->localizedActionSetName) return XR_ERROR_LOCALIZED_NAME_DUPLICATED;
    }
    auto set = std::make_unique<ActionSet>();
    set->instance = inst;
    set->name = info->actionSetName;
    set->localizedName = info->localizedActionSetName;
    set->priority = info->priority;
    *out = HandleOf<XrActionSet>(set.get());
    inst->actionSets.push_back(std::move(set));
    return XR_SUCCESS;
}

// Invalidates the set and all its actions. Nothing is freed, since sessions and spaces may still
// point at them; these notice through the handle table that the actions are gone.
XrResult DestroyActionSet(XrActionSet actionSet) {
    std::lock_guard lock(gMutex);
    ActionSet* set = Get<ActionSet>(actionSet);
    if (!set) return XR_ERROR_HANDLE_INVALID;
    for (Action* a : set->actions) Forget(a);
    Forget(set);
    return XR_SUCCESS;
}

// Adds an action to a set that is not attached yet. The set keeps a raw pointer for iteration,
// while the instance's list owns the object.
XrResult CreateAction(XrActionSet actionSet, const XrActionCreateInfo* info, XrAction* out) {
    std::lock_guard lock(gMutex);
    ActionSet* set = Get<ActionSet>(actionSet);
    if (!set) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_ACTION_CREATE_INFO) || !out) return XR_ERROR_VALIDATION_FAILURE;
    // Attaching seals the set, because bindings are worked out at that moment and a later action
    // would have none.
    if (set->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    if (!WellFormedName(info->actionName, XR_MAX_ACTION_NAME_SIZE)) return XR_ERROR_PATH_FORMAT_INVALID;
    if (!Terminated(info->localizedActionName, XR_MAX_LOCALIZED_ACTION_NAME_SIZE) || !info->localizedActionName[0])
        return XR_ERROR_LOCALIZED_NAME_INVALID;
    // Refuses values outside the known action types, so that later switches on the type need not
    // handle them.
    switch (info->actionType) {
        case XR_ACTION_TYPE_BOOLEAN_INPUT:
        case XR_ACTION_TYPE_FLOAT_INPUT:
        case XR_ACTION_TYPE_VECTOR2F_INPUT:
        case XR_ACTION_TYPE_POSE_INPUT:
        case XR_ACTION_TYPE_VIBRATION_OUTPUT: break;
        default: return XR_ERROR_VALIDATION_FAILURE;
    }
    if (info->countSubactionPaths > 0 && !info->subactionPaths) return XR_ERROR_VALIDATION_FAILURE;
    std::vector<XrPath> subactions;
    for (std::uint32_t i = 0; i < info->countSubactionPaths; ++i) {
        const std::string* p = set->instance->PathString(info->subactionPaths[i]);
        if (!p) return XR_ERROR_PATH_INVALID;
        // Only whole top-level paths such as "/user/hand/left" can split an action, not paths to a
        // single input.
        if (!IsTopLevelUserPath(*p)) return XR_ERROR_PATH_UNSUPPORTED;
        // Naming the same subaction path twice is treated as an error and not merged.
        if (std::find(subactions.begin(), subactions.end(), info->subactionPaths[i]) != subactions.end())
            return XR_ERROR_PATH_UNSUPPORTED;
        subactions.push_back(info->subactionPaths[i]);
    }
    // Names need to be unique only within this set, and only among its live actions.
    for (Action* a : set->actions) {
        if (!gLive.count(a)) continue;
        if (a->name == info->actionName) return XR_ERROR_NAME_DUPLICATED;
        if (a->localizedName == info->localizedActionName) return XR_ERROR_LOCALIZED_NAME_DUPLICATED;
    }
    auto a = std::make_unique<Action>();
    a->set = set;
    a->name = info->actionName;
    a->localizedName = info->localizedActionName;
    a->type = info->actionType;
    a->subactionPaths = std::move(subactions);
    // The pointers are taken before the move below empties the unique_ptr.
    set->actions.push_back(a.get());
    *out = HandleOf<XrAction>(a.get());
    set->instance->actions.push_back(std::move(a));
    return XR_SUCCESS;
}

XrResult DestroyAction(XrAction action) {
    std::lock_guard lock(gMutex);
    Action* a = Get<Action>(action);
    if (!a) return XR_ERROR_HANDLE_INVALID;
    Forget(a);
    return XR_SUCCESS;
}

// Stores the app's bindings for one profile. The list is built in a local first, so a bad entry
// leaves any earlier suggestion for that profile as it was.
XrResult SuggestInteractionProfileBindings(XrInstance instance, const XrInteractionProfileSuggestedBinding* info) {
    std::lock_guard lock(gMutex);
    Instance* inst = Get<Instance>(instance);
    if (!inst) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING)) return XR_ERROR_VALIDATION_FAILURE;
    if (info->countSuggestedBindings == 0 || !info->suggestedBindings) return XR_ERROR_VALIDATION_FAILURE;
    const std::string* profilePath = inst->PathString(info->interactionProfile);
    if (!profilePath) return XR_ERROR_PATH_INVALID;
    const InteractionProfile* profile = FindProfile(*profilePath);
    if (!profile) return XR_ERROR_PATH_UNSUPPORTED;
    Suggestion sug;
    sug.profile = *profilePath;
    for (std::uint32_t i = 0; i < info->countSuggestedBindings; ++i) {
        const auto& b = info->suggestedBindings[i];
        Action* a = Get<Action>(b.action);
        if (!a || a->set->instance != inst) return XR_ERROR_HANDLE_INVALID;
        const std::string* path = inst->PathString(b.binding);
        if (!path) return XR_ERROR_PATH_INVALID;
        // The set holds full paths and the identifier-only forms of inputs, so both
        // ".../input/select/click" and ".../input/select" are accepted. Whether the path suits the
        // action's type is decided later, in Bind.
        if (!profile->bindings.count(*path)) return XR_ERROR_PATH_UNSUPPORTED;
        sug.bindings.emplace_back(a, *path);
    }
    // Bind runs once per attach and reads these lists, so they are frozen after the first attach
    // on the instance.
    if (inst->attachedAny) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    // Taken before sug is moved from, since the record line below still needs it.
    const auto count = sug.bindings.size();
    const auto it = std::find_if(inst->suggestions.begin(), inst->suggestions.end(),
                                 [&](const Suggestion& s) { return s.profile == sug.profile; });
    // A new suggestion replaces the old one in its place. The order matters, because Bind falls
    // back to the first relevant entry.
    if (it != inst->suggestions.end()) *it = std::move(sug);
    else inst->suggestions.push_back(std::move(sug));
    inst->record.Write({{"type", "bindings"}, {"profile", *profilePath}, {"count", count}});
    return XR_SUCCESS;
}

// Fixes the session's action sets for good and binds them. All handles are checked before the
// first set is marked, so a failed call changes nothing.
XrResult AttachSessionActionSets(XrSession session, const XrSessionActionSetsAttachInfo* info) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    if (info->countActionSets == 0 || !info->actionSets) return XR_ERROR_VALIDATION_FAILURE;
    if (!s->attached.empty()) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    std::vector<ActionSet*> sets;
    for (std::uint32_t i = 0; i < info->countActionSets; ++i) {
        ActionSet* set = Get<ActionSet>(info->actionSets[i]);
        if (!set || set->instance != s->instance) return XR_ERROR_HANDLE_INVALID;
        // The same set listed twice is kept once, so that its actions are not evaluated twice per
        // sync.
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    }
    for (ActionSet* set : sets) set->attached = true;
    s->attached = sets;
    s->instance->attachedAny = true;
    // Needs s->attached to be filled, as it considers only actions of attached sets.
    Bind(*s);
    // The event is queued only if a profile was bound. It leaves isState false, so PollEvent hands
    // it on without touching the session state.
    if (!s->boundProfile.empty()) {
        Event e;
        auto& d = *reinterpret_cast<XrEventDataInteractionProfileChanged*>(&e.data);
        d.type = XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED;
        d.next = nullptr;
        d.session = reinterpret_cast<XrSession>(s);
        e.session = s;
        s->instance->events.push_back(e);
    }
    return XR_SUCCESS;
}

XrResult GetCurrentInteractionProfile(XrSession session, XrPath topLevelUserPath, XrInteractionProfileState* state) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(state, XR_TYPE_INTERACTION_PROFILE_STATE)) return XR_ERROR_VALIDATION_FAILURE;
    if (s->attached.empty()) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    const std::string* user = s->instance->PathString(topLevelUserPath);
    if (!user) return XR_ERROR_PATH_INVALID;
    if (!IsTopLevelUserPath(*user)) return XR_ERROR_PATH_UNSUPPORTED;
    // A valid user path without a bound device is a success with XR_NULL_PATH. Interning returns
    // the existing id, because the profile's path was interned when the app suggested it.
    state->interactionProfile = s->boundUsers.count(*user) ? s->instance->Intern(s->boundProfile) : XR_NULL_PATH;
    return XR_SUCCESS;
}

// The three value kinds share everything but the field the value comes from.
template <class State, class Value>
XrResult GetValueState(XrSession session, const XrActionStateGetInfo* info, XrActionType type,
                       XrStructureType stateType, Value ActionValue::*field, State* state) {
    std::lock_guard lock(gMutex);
    // The values come from the last sync, so repeated calls between two syncs give the same
    // answer.
    StateQuery q;
    if (const XrResult r = QueryState(session, info, type, q); r != XR_SUCCESS) return r;
    if (!Typed(state, stateType)) return XR_ERROR_VALIDATION_FAILURE;
    state->isActive = q.value->active;
    // The member pointer picks b, f or v, and its type fits the currentState of the matching state
    // structure.
    state->currentState = q.value->*field;
    state->changedSinceLastSync = q.value->changed;
    state->lastChangeTime = q.value->lastChange;
    return XR_SUCCESS;
}

XrResult GetActionStateBoolean(XrSession session, const XrActionStateGetInfo* info, XrActionStateBoolean* state) {
    return GetValueState(session, info, XR_ACTION_TYPE_BOOLEAN_INPUT, XR_TYPE_ACTION_STATE_BOOLEAN, &ActionValue::b,
                         state);
}

XrResult GetActionStateFloat(XrSession session, const XrActionStateGetInfo* info, XrActionStateFloat* state) {
    return GetValueState(session, info, XR_ACTION_TYPE_FLOAT_INPUT, XR_TYPE_ACTION_STATE_FLOAT, &ActionValue::f,
                         state);
}

XrResult GetActionStateVector2f(XrSession session, const XrActionStateGetInfo* info, XrActionStateVector2f* state) {
    return GetValueState(session, info, XR_ACTION_TYPE_VECTOR2F_INPUT, XR_TYPE_ACTION_STATE_VECTOR2F,
                         &ActionValue::v, state);
}

// A pose action has no value here, only whether it is active; the pose itself comes from locating
// an action space.
XrResult GetActionStatePose(XrSession session, const XrActionStateGetInfo* info, XrActionStatePose* state) {
    std::lock_guard lock(gMutex);
    StateQuery q;
    if (const XrResult r = QueryState(session, info, XR_ACTION_TYPE_POSE_INPUT, q); r != XR_SUCCESS) return r;
    if (!Typed(state, XR_TYPE_ACTION_STATE_POSE)) return XR_ERROR_VALIDATION_FAILURE;
    state->isActive = q.value->active;
    return XR_SUCCESS;
}

// Checks every active set before it updates anything, because Sync uses the handles without
// testing them.
XrResult SyncActions(XrSession session, const XrActionsSyncInfo* info) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_ACTIONS_SYNC_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    if (info->countActiveActionSets > 0 && !info->activeActionSets) return XR_ERROR_VALIDATION_FAILURE;
    for (std::uint32_t i = 0; i < info->countActiveActionSets; ++i) {
        ActionSet* set = Get<ActionSet>(info->activeActionSets[i].actionSet);
        if (!set || set->instance != s->instance) return XR_ERROR_HANDLE_INVALID;
        // A set can be live and belong to this instance and still not be part of this session.
        if (std::find(s->attached.begin(), s->attached.end(), set) == s->attached.end())
            return XR_ERROR_ACTIONSET_NOT_ATTACHED;
        const XrPath sub = info->activeActionSets[i].subactionPath;
        if (sub != XR_NULL_PATH) {
            const std::string* p = s->instance->PathString(sub);
            if (!p) return XR_ERROR_PATH_INVALID;
            if (!IsTopLevelUserPath(*p)) return XR_ERROR_PATH_UNSUPPORTED;
        }
    }
    Sync(*s, *info, EventTime(*s));
    // Being unfocused is a success code. The sync has still run and has made all actions inactive.
    return s->state == XR_SESSION_STATE_FOCUSED ? XR_SUCCESS : XR_SESSION_NOT_FOCUSED;
}

// Lists the sources Bind accepted, whatever the focus or the last sync. An unbound action gives a
// count of 0 and success.
XrResult EnumerateBoundSourcesForAction(XrSession session, const XrBoundSourcesForActionEnumerateInfo* info,
                                        std::uint32_t capacity, std::uint32_t* count, XrPath* sources) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_BOUND_SOURCES_FOR_ACTION_ENUMERATE_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    Action* a = Get<Action>(info->action);
    if (!a || a->set->instance != s->instance) return XR_ERROR_HANDLE_INVALID;
    if (std::find(s->attached.begin(), s->attached.end(), a->set) == s->attached.end())
        return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    const auto it = s->sources.find(a);
    const std::vector<std::string> none;
    const auto& list = it == s->sources.end() ? none : it->second;
    // Sources are kept as strings and get their path ids here.
    return TwoCall(capacity, count, sources, list.size(), [&](std::size_t i) { sources[i] = s->instance->Intern(list[i]); });
}

// Joins the requested parts with spaces, always in the order user, profile, component. For
// ".../left/input/select/click" with all three this could be "Left Hand Simple Controller Select
// Click".
XrResult GetInputSourceLocalizedName(XrSession session, const XrInputSourceLocalizedNameGetInfo* info,
                                     std::uint32_t capacity, std::uint32_t* count, char* buffer) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_INPUT_SOURCE_LOCALIZED_NAME_GET_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    if (info->whichComponents == 0) return XR_ERROR_VALIDATION_FAILURE;
    if (s->attached.empty()) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    const std::string* path = s->instance->PathString(info->sourcePath);
    if (!path) return XR_ERROR_PATH_INVALID;
    const std::string user = UserPathOf(*path);
    if (user.empty()) return XR_ERROR_PATH_UNSUPPORTED;
    std::string name;
    auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (!name.empty()) name += ' ';
        name += part;
    };
    if (info->whichComponents & XR_INPUT_SOURCE_LOCALIZED_NAME_USER_PATH_BIT) add(LocalizedUserPath(user));
    // The profile part is left out when no device is bound for that user. If one is, boundProfile
    // names a profile that exists, so the lookup is not null.
    if ((info->whichComponents & XR_INPUT_SOURCE_LOCALIZED_NAME_INTERACTION_PROFILE_BIT) && s->boundUsers.count(user))
        add(FindProfile(s->boundProfile)->localizedName);
    if (info->whichComponents & XR_INPUT_SOURCE_LOCALIZED_NAME_COMPONENT_BIT) add(LocalizedComponent(*path));
    return TwoCallString(capacity, count, buffer, name);
}

// Shared checks of the two haptic calls; collects the user paths to act on. Accepts a null session
// so that callers can pass the lookup's result directly.
XrResult HapticTargets(Session* s, const XrHapticActionInfo* info, std::vector<std::string>& users) {
    if (!s) return XR_ERROR_HANDLE_INVALID;
    if (!Typed(info, XR_TYPE_HAPTIC_ACTION_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    Action* a = Get<Action>(info->action);
    if (!a || a->set->instance != s->instance) return XR_ERROR_HANDLE_INVALID;
    if (a->type != XR_ACTION_TYPE_VIBRATION_OUTPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (std::find(s->attached.begin(), s->attached.end(), a->set) == s->attached.end())
        return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    if (const XrResult r = CheckSubaction(*s->instance, *a, info->subactionPath); r != XR_SUCCESS) return r;
    // Without a subaction path all bound outputs are meant, so an action bound to both hands
    // yields two users.
    const std::string* f = info->subactionPath ? s->instance->PathString(info->subactionPath) : nullptr;
    for (const auto& src : s->sources[a]) {
        const std::string user = UserPathOf(src);
        // Each user is listed once, even if several of its outputs are bound, so one call gives at
        // most one record line per user.
        if ((!f || user == *f) && std::find(users.begin(), users.end(), user) == users.end()) users.push_back(user);
    }
    return XR_SUCCESS;
}

XrResult ApplyHapticFeedback(XrSession session, const XrHapticActionInfo* info, const XrHapticBaseHeader* feedback) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    std::vector<std::string> users;
    if (const XrResult r = HapticTargets(s, info, users); r != XR_SUCCESS) return r;
    if (!Typed(feedback, XR_TYPE_HAPTIC_VIBRATION)) return XR_ERROR_VALIDATION_FAILURE;
    // An unfocused session makes no vibration and writes no record line, but the call still counts
    // as a success.
    if (s->state != XR_SESSION_STATE_FOCUSED) return XR_SESSION_NOT_FOCUSED;
    const auto* v = reinterpret_cast<const XrHapticVibration*>(feedback);
    // The shortest pulse this "device" can make stands for XR_MIN_HAPTIC_DURATION.
    const double seconds = v->duration == XR_MIN_HAPTIC_DURATION ? 0.01 : static_cast<double>(v->duration) * 1e-9;
    // The vibration exists only as record lines. An action without bound outputs writes none and
    // succeeds.
    for (const auto& user : users)
        s->instance->record.Write({{"type", "haptic"}, {"hand", HandName(user)}, {"amplitude", v->amplitude},
                                   {"duration", seconds}, {"frequency", v->frequency}, {"time", Now(*s)}});
    return XR_SUCCESS;
}

XrResult StopHapticFeedback(XrSession session, const XrHapticActionInfo* info) {
    std::lock_guard lock(gMutex);
    Session* s = Get<Session>(session);
    std::vector<std::string> users;
    if (const XrResult r = HapticTargets(s, info, users); r != XR_SUCCESS) return r;
    if (s->state != XR_SESSION_STATE_FOCUSED) return XR_SESSION_NOT_FOCUSED;
    for (const auto& user : users)
        s->instance->record.Write({{"type", "hapticStop"}, {"hand", HandName(user)}, {"time", Now(*s)}});
    return XR_SUCCESS;
}

// ---- dispatch ----

XrResult GetInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function);

// One API function in the lookup table, with the extension that must be enabled before it is
// handed out.
struct Entry {
    PFN_xrVoidFunction fn;
    int extension;  // 0 core, 1 XR_KHR_opengl_enable
};

// Erases the function's type so that all fit in one table. The app must cast the pointer back to
// the matching type before calling it.
template <class F>
PFN_xrVoidFunction Fn(F f) {
    return reinterpret_cast<PFN_xrVoidFunction>(f);
}

// Built on first use and constant afterwards. A function missing here cannot be reached by an app,
// as nothing but the negotiation function is exported by name.
const std::unordered_map<std::string, Entry>& Table() {
    static const std::unordered_map<std::string, Entry> table = {
        {"xrGetInstanceProcAddr", {Fn(&GetInstanceProcAddr), 0}},
        {"xrEnumerateInstanceExtensionProperties", {Fn(&EnumerateInstanceExtensionProperties), 0}},
        {"xrCreateInstance", {Fn(&CreateInstance), 0}},
        {"xrDestroyInstance", {Fn(&DestroyInstance), 0}},
        {"xrGetInstanceProperties", {Fn(&GetInstanceProperties), 0}},
        {"xrPollEvent", {Fn(&PollEvent), 0}},
        {"xrResultToString", {Fn(&ResultToString), 0}},
        {"xrStructureTypeToString", {Fn(&StructureTypeToString), 0}},
        {"xrGetSystem", {Fn(&GetSystem), 0}},
        {"xrGetSystemProperties", {Fn(&GetSystemProperties), 0}},
        {"xrEnumerateEnvironmentBlendModes", {Fn(&EnumerateEnvironmentBlendModes), 0}},
        {"xrEnumerateViewConfigurations", {Fn(&EnumerateViewConfigurations), 0}},
        {"xrGetViewConfigurationProperties", {Fn(&GetViewConfigurationProperties), 0}},
        {"xrEnumerateViewConfigurationViews", {Fn(&EnumerateViewConfigurationViews), 0}},
        {"xrGetOpenGLGraphicsRequirementsKHR", {Fn(&GetOpenGLGraphicsRequirements), 1}},
        {"xrCreateSession", {Fn(&CreateSession), 0}},
        {"xrDestroySession", {Fn(&DestroySessionApi), 0}},
        {"xrBeginSession", {Fn(&BeginSession), 0}},
        {"xrEndSession", {Fn(&EndSession), 0}},
        {"xrRequestExitSession", {Fn(&RequestExitSession), 0}},
        {"xrEnumerateReferenceSpaces", {Fn(&EnumerateReferenceSpaces), 0}},
        {"xrCreateReferenceSpace", {Fn(&CreateReferenceSpace), 0}},
        {"xrGetReferenceSpaceBoundsRect", {Fn(&GetReferenceSpaceBoundsRect), 0}},
        {"xrCreateActionSpace", {Fn(&CreateActionSpace), 0}},
        {"xrLocateSpace", {Fn(&LocateSpace), 0}},
        {"xrDestroySpace", {Fn(&DestroySpace), 0}},
        {"xrLocateViews", {Fn(&LocateViews), 0}},
        {"xrEnumerateSwapchainFormats", {Fn(&EnumerateSwapchainFormats), 0}},
        {"xrCreateSwapchain", {Fn(&CreateSwapchain), 0}},
        {"xrDestroySwapchain", {Fn(&DestroySwapchainApi), 0}},
        {"xrEnumerateSwapchainImages", {Fn(&EnumerateSwapchainImages), 0}},
        {"xrAcquireSwapchainImage", {Fn(&AcquireSwapchainImage), 0}},
        {"xrWaitSwapchainImage", {Fn(&WaitSwapchainImage), 0}},
        {"xrReleaseSwapchainImage", {Fn(&ReleaseSwapchainImage), 0}},
        {"xrWaitFrame", {Fn(&WaitFrame), 0}},
        {"xrBeginFrame", {Fn(&BeginFrame), 0}},
        {"xrEndFrame", {Fn(&EndFrame), 0}},
        {"xrStringToPath", {Fn(&StringToPath), 0}},
        {"xrPathToString", {Fn(&PathToString), 0}},
        {"xrCreateActionSet", {Fn(&CreateActionSet), 0}},
        {"xrDestroyActionSet", {Fn(&DestroyActionSet), 0}},
        {"xrCreateAction", {Fn(&CreateAction), 0}},
        {"xrDestroyAction", {Fn(&DestroyAction), 0}},
        {"xrSuggestInteractionProfileBindings", {Fn(&SuggestInteractionProfileBindings), 0}},
        {"xrAttachSessionActionSets", {Fn(&AttachSessionActionSets), 0}},
        {"xrGetCurrentInteractionProfile", {Fn(&GetCurrentInteractionProfile), 0}},
        {"xrGetActionStateBoolean", {Fn(&GetActionStateBoolean), 0}},
        {"xrGetActionStateFloat", {Fn(&GetActionStateFloat), 0}},
        {"xrGetActionStateVector2f", {Fn(&GetActionStateVector2f), 0}},
        {"xrGetActionStatePose", {Fn(&GetActionStatePose), 0}},
        {"xrSyncActions", {Fn(&SyncActions), 0}},
        {"xrEnumerateBoundSourcesForAction", {Fn(&EnumerateBoundSourcesForAction), 0}},
        {"xrGetInputSourceLocalizedName", {Fn(&GetInputSourceLocalizedName), 0}},
        {"xrApplyHapticFeedback", {Fn(&ApplyHapticFeedback), 0}},
        {"xrStopHapticFeedback", {Fn(&StopHapticFeedback), 0}},
    };
    return table;
}

// Resolves API names for the loader and the app. Without an instance only three functions can be
// asked for; with one, everything in the table whose extension is enabled.
XrResult GetInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function) {
    std::lock_guard lock(gMutex);
    if (!name || !function) return XR_ERROR_VALIDATION_FAILURE;
    *function = nullptr;
    const std::string n = name;
    Instance* inst = Get<Instance>(instance);
    if (!inst) {
        const bool global = n == "xrEnumerateInstanceExtensionProperties" || n == "xrCreateInstance" ||
                            n == "xrGetInstanceProcAddr";
        // A handle that is non-null but not live is an error even for the three global names.
        if (instance != XR_NULL_HANDLE || !global) return XR_ERROR_HANDLE_INVALID;
    }
    const auto it = Table().find(n);
    if (it == Table().end()) return XR_ERROR_FUNCTION_UNSUPPORTED;
    // Answers as if the function did not exist unless the app enabled the OpenGL extension at
    // instance creation.
    if (it->second.extension == 1 && !(inst && inst->extOpenGL)) return XR_ERROR_FUNCTION_UNSUPPORTED;
    *function = it->second.fn;
    return XR_SUCCESS;
}

// The loader's negotiation structures (loader_interfaces.h), which Debian's headers do not ship.
enum XrLoaderInterfaceStructs {
    XR_LOADER_INTERFACE_STRUCT_UNINTIALIZED = 0,
    XR_LOADER_INTERFACE_STRUCT_LOADER_INFO,
    XR_LOADER_INTERFACE_STRUCT_API_LAYER_REQUEST,
    XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST,
    XR_LOADER_INTERFACE_STRUCT_API_LAYER_CREATE_INFO,
    XR_LOADER_INTERFACE_STRUCT_API_LAYER_NEXT_INFO,
};
// Versions of the negotiation protocol this runtime speaks. They are compared with what the loader
// sends and have nothing to do with the API version.
constexpr std::uint32_t kLoaderInfoStructVersion = 1;
constexpr std::uint32_t kRuntimeInfoStructVersion = 1;
constexpr std::uint32_t kLoaderRuntimeInterfaceVersion = 1;

}  // namespace
}  // namespace testxr

// Filled in by the loader, so the order and types of the fields are a binary contract; structSize
// lets both sides confirm that they agree on the layout.
struct XrNegotiateLoaderInfo {
    testxr::XrLoaderInterfaceStructs structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t minInterfaceVersion;
    std::uint32_t maxInterfaceVersion;
    XrVersion minApiVersion;
    XrVersion maxApiVersion;
};

// The loader fills in the first three fields and the runtime the last three. The layout is fixed
// in the same way.
struct XrNegotiateRuntimeRequest {
    testxr::XrLoaderInterfaceStructs structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};

// The one exported entry point, which the loader finds by its name; hence C linkage and default
// visibility. It agrees on versions and returns the function through which all others are looked
// up.
extern "C" __attribute__((visibility("default"))) XrResult XRAPI_CALL
xrNegotiateLoaderRuntimeInterface(const XrNegotiateLoaderInfo* loaderInfo, XrNegotiateRuntimeRequest* runtimeRequest) {
    using namespace testxr;
    // Tag, version and size of both structures must match exactly before any further field is read
    // or written.
    if (!loaderInfo || !runtimeRequest || loaderInfo->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        loaderInfo->structVersion != kLoaderInfoStructVersion || loaderInfo->structSize != sizeof(XrNegotiateLoaderInfo) ||
        runtimeRequest->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST ||
        runtimeRequest->structVersion != kRuntimeInfoStructVersion ||
        runtimeRequest->structSize != sizeof(XrNegotiateRuntimeRequest))
        return XR_ERROR_INITIALIZATION_FAILED;
    // The loader offers a range of interface versions, and version 1 has to lie within it: 1 to 1
    // or 1 to 3 is accepted, 2 to 3 is not.
    if (loaderInfo->minInterfaceVersion > kLoaderRuntimeInterfaceVersion ||
        loaderInfo->maxInterfaceVersion < kLoaderRuntimeInterfaceVersion)
        return XR_ERROR_INITIALIZATION_FAILED;
    // The loader's range of API versions must overlap the span from 1.0.0 to the version of the
    // headers used for this build.
    if (loaderInfo->minApiVersion > XR_CURRENT_API_VERSION || loaderInfo->maxApiVersion < XR_MAKE_VERSION(1, 0, 0))
        return XR_ERROR_INITIALIZATION_FAILED;
    runtimeRequest->runtimeInterfaceVersion = kLoaderRuntimeInterfaceVersion;
    runtimeRequest->runtimeApiVersion = XR_CURRENT_API_VERSION;
    runtimeRequest->getInstanceProcAddr = &GetInstanceProcAddr;
    return XR_SUCCESS;
}
