#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {

// Plays an AnimatorController on this object and its descendants in game time, at the animate stage. Each stage:
// a pending Play applies, the first passing transition is taken (none during a crossfade), the playheads advance,
// the pose is written, and last the crossed events are sent.
// Paths resolve to Transforms at the first stage after each enable and on Rebind(), so a child added or renamed
// later needs Rebind(). A property that some state animates but the playing one does not returns to the pose
// captured at that resolution.
// An event fires once as a playhead crosses its time, at most once per loop and per stage; entering a state at
// its start sends its events at time 0.
class Animator final : public ComponentOf<Animator> {
public:
    Animator() = default;
    // A copy plays its controller from the default state with default parameters.
    Animator(const Animator& original);

    std::shared_ptr<const AnimatorController> controller;
    // Sizes the storage for `controller` now, as a copy does, so that the first use in play allocates nothing.
    void Reserve();
    float speed = 1;  // multiplies game time; 0 freezes the animator
    // When false, an animator disabled and enabled again starts over (default state, default parameters).
    bool keepStateOnDisable = false;

    static int StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }

    // Parameters by id (StringToHash of the name, computed once by the caller) or by name. A missing parameter or
    // one of another type is logged once and the call does nothing (a getter returns 0 / false).
    void SetBool(int id, bool value);
    void SetInteger(int id, int value);
    void SetFloat(int id, float value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    bool GetBool(int id) const;  // a trigger reads as set and not yet used by a transition
    int GetInteger(int id) const;
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;

    // Switches to the state at the next animate stage, at `normalizedTime` into it, ending any crossfade.
    void Play(int stateNameHash, float normalizedTime = 0);
    void Play(std::string_view stateName, float normalizedTime = 0) { Play(StringToHash(stateName), normalizedTime); }
    // Blends into the state from its start over `seconds`, from the next animate stage.
    void CrossFade(int stateNameHash, float seconds);
    void CrossFade(std::string_view stateName, float seconds) { CrossFade(StringToHash(stateName), seconds); }

    // Back to the default state at its start and to default parameters, and writes that pose now. Events at time 0
    // are sent at the next animate stage.
    void Reset();
    // Resolves the object paths again, then Reset().
    void Rebind();

    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    // The state being blended into; empty (nameHash 0) when no crossfade runs.
    AnimatorStateInfo GetNextAnimatorStateInfo() const;
    bool IsInTransition() const { return fading_; }

    void OnEnable() override;
    void OnDisable() override;

    // Engine side: one animate stage of `deltaSeconds` game time.
    void Animate(float deltaSeconds);

private:
    using Type = AnimatorParameter::Type;
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct Playhead {
        int state = -1;
        double time = 0;      // seconds since the state's start, not wrapped
        double previous = 0;  // `time` before the last advance
        bool entering = false;  // the next advance starts the state, so it includes its start
        bool fromStart = false;  // the last advance started the state
    };
    // An animated object and its rest pose, captured when its path resolved.
    struct Track {
        Ref<Transform> target;
        Vector3 position{0};
        Vector3 euler{0};  // degrees
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        bool active = true;
    };
    struct Pose {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        bool rotated;  // some Euler angle was animated; else the track's rest rotation stands
        bool active;
    };
    struct Range {
        int state;
        double from, to;
        bool fromStart;
    };

    bool Sync();
    void ResetState();
    void Resolve();
    void Enter(Playhead& p, int state, float normalizedTime);
    void Advance(Playhead& p, double seconds);
    bool Passes(const AnimatorTransition& t);
    void TakeTransitions();
    void BeginFade(int state, float seconds);
    void Sample(const Playhead& p, std::vector<Pose>& out) const;
    void WritePose();
    void SendEvents(const Range& r, std::uint32_t generation);
    bool Send(std::string_view operation, std::uint32_t generation);
    // The value of parameter `id` if it has `type` (or is a trigger, with `orTrigger`); else logs and null.
    // `name`, when known, makes the message readable.
    Value* Find(int id, std::string_view name, Type type, bool orTrigger, const char* use);
    const Value* Find(int id, std::string_view name, Type type, bool orTrigger, const char* use) const;
    Value* Find(std::string_view name, Type type, bool orTrigger, const char* use) {
        return Find(StringToHash(name), name, type, orTrigger, use);
    }
    const Value* Find(std::string_view name, Type type, bool orTrigger, const char* use) const {
        return Find(StringToHash(name), name, type, orTrigger, use);
    }
    // True the first time `id` goes wrong, so a mistake repeated every frame is logged once.
    bool FirstReport(int id) const;
    AnimatorStateInfo Info(const Playhead& p) const;

    std::shared_ptr<const AnimatorController> bound_;  // the controller the buffers below are laid out for
    std::uint32_t boundRevision_ = 0;
    std::vector<Value> values_;  // per parameter
    std::vector<Track> tracks_;  // per controller track path
    std::vector<Pose> poseA_, poseB_;
    Playhead current_, next_;
    bool fading_ = false;
    double fadeElapsed_ = 0, fadeDuration_ = 0;  // seconds
    int pendingState_ = -1;  // a Play / CrossFade waiting for the next animate stage
    float pendingTime_ = 0;
    float pendingFade_ = 0;
    bool needsResolve_ = true;
    bool everEnabled_ = false;
    std::uint32_t generation_ = 0;  // bumped by Reset, so events sent from an old pass stop
    mutable std::vector<int> reported_;  // ids (parameters, states, paths, operations) already logged
};

}  // namespace platform
