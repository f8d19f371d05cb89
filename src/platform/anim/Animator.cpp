/*
 * Plays a controller's states on a tree of Transforms: parameter values decide transitions,
 * playheads move through states, curves are sampled into poses, and poses are written to the
 * tracked objects before clip events go out. Sync must run before bound_ or the buffers are used,
 * since it lays out values, tracks and poses for the current controller and revision. Setters and
 * Play requests only store data, which Animate consumes in its next pass. Writing a pose or
 * sending an event can run other code that resets this animator, so those loops compare
 * generation_ with the number they started with and stop when it has moved on.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"

namespace platform {
namespace {

using Property = AnimationClip::Property;
using Type = AnimatorParameter::Type;

// The enumerator's value is the bit position, so a track's animated properties fit in one 16-bit
// mask. Sample relies on the same numbering: positions are 0 to 2, Euler angles 3 to 5 and scales
// 6 to 8.
constexpr std::uint16_t Bit(Property p) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(p)); }
constexpr std::uint16_t kPositionBits = Bit(Property::PositionX) | Bit(Property::PositionY) | Bit(Property::PositionZ);
constexpr std::uint16_t kEulerBits = Bit(Property::EulerX) | Bit(Property::EulerY) | Bit(Property::EulerZ);
constexpr std::uint16_t kScaleBits = Bit(Property::ScaleX) | Bit(Property::ScaleY) | Bit(Property::ScaleZ);

// Replaces the axes of `current` whose bits (from `first` on) are in `mask`.
Vector3 Masked(Vector3 current, const Vector3& animated, std::uint16_t mask, Property first) {
    // The axis is added to the first property's number to find its bit. With ScaleX as `first`,
    // which is 6, axis 1 tests bit 7, the one for ScaleY.
    for (int axis = 0; axis < 3; ++axis)
        if (mask & (1u << (static_cast<unsigned>(first) + axis))) current[axis] = animated[axis];
    return current;
}

const char* TypeName(Type t) {
    switch (t) {
        case Type::Float: return "float";
        case Type::Int: return "int";
        case Type::Bool: return "bool";
        case Type::Trigger: return "trigger";
    }
    // Reached only by a value outside the enumerators, so the log text never gets a null pointer.
    return "?";
}

}  // namespace

// Playheads, a pending request, the list of reported ids and the enable flags are not copied, so
// they start at their defaults. needsResolve_ therefore starts true, and Resolve keeps the copied
// rest pose of each track whose target is still the object at its path.
Animator::Animator(const Animator& original)
    : ComponentOf<Animator>(original),
      controller(original.controller),
      speed(original.speed),
      keepStateOnDisable(original.keepStateOnDisable),
      bound_(original.bound_),
      boundRevision_(original.boundRevision_),
      values_(original.values_),
      tracks_(original.tracks_),
      poseA_(original.poseA_),
      poseB_(original.poseB_) {
    // The tracks keep the original's rest pose; their targets were redirected to the copied tree.
    if (bound_) ResetState();
    // A copy of a template that never played is sized now, while it is made, so its first stage allocates nothing.
    Reserve();
}

// Only capacity is set, not size: the buffers stay empty until Sync binds the controller and its
// assign calls fill the reserved space. Once bound, they already have their sizes and this does
// nothing.
void Animator::Reserve() {
    const AnimatorController* c = controller.get();
    if (!c || bound_) return;
    values_.reserve(c->parameters().size());
    tracks_.reserve(c->trackPaths().size());
    poseA_.reserve(c->trackPaths().size());
    poseB_.reserve(c->trackPaths().size());
}

// Returns true when there is a controller with at least one state to play. It is cheap when
// nothing changed, so every entry point that needs the layout can call it.
bool Animator::Sync() {
    const AnimatorController* c = controller.get();
    if (!c) {
        if (bound_) {
            bound_.reset();
            tracks_.clear();
        }
        return false;
    }
    // The revision is compared as well as the pointer, because the same controller object can
    // change its content. Either change discards parameter values and rest poses, since their
    // indices belong to the old layout.
    if (bound_ != controller || boundRevision_ != c->revision()) {
        bound_ = controller;
        boundRevision_ = c->revision();
        values_.assign(c->parameters().size(), Value{});
        tracks_.assign(c->trackPaths().size(), Track{});
        poseA_.assign(tracks_.size(), Pose{});
        poseB_.assign(tracks_.size(), Pose{});
        // Mistakes are reported afresh for the new layout, where the same id may be wrong for
        // another reason.
        reported_.clear();
        needsResolve_ = true;
        ResetState();
    }
    return !c->states().empty();
}

// Needs values_ already sized to the bound parameters, which is why Sync assigns the buffers
// first. It touches no Transform; Reset writes the pose afterwards.
void Animator::ResetState() {
    const auto& params = bound_->parameters();
    for (std::size_t i = 0; i < params.size(); ++i)
        values_[i] = Value{params[i].defaultFloat, params[i].defaultInt, params[i].defaultBool};
    Enter(current_, bound_->defaultState(), 0);
    next_ = Playhead{};
    fading_ = false;
    fadeElapsed_ = fadeDuration_ = 0;
    pendingState_ = -1;
    // Tells a WritePose or SendEvents loop further up the call stack that its playheads and ranges
    // are out of date.
    ++generation_;
}

void Animator::Resolve() {
    needsResolve_ = false;
    const auto& paths = bound_->trackPaths();
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Transform* t = paths[i].empty() ? &transform() : transform().Find(paths[i]);
        Track& track = tracks_[i];
        if (!t) {
            // The empty target makes WritePose skip this track, while the other tracks still
            // animate. The path's hash keeps the warning from repeating at each resolution.
            if (FirstReport(StringToHash(paths[i])))
                Log::Warning("Animator on '", name(), "': no object at path '", paths[i], "'");
            track.target = Ref<Transform>();
            continue;
        }
        // An object that is already bound keeps its first rest pose. Its present local values may
        // come from an animation, and capturing them here would turn an animated pose into the
        // rest pose.
        if (track.target.get() == t) continue;
        track.target = t;
        track.position = t->localPosition();
        track.rotation = t->localRotation();
        track.euler = t->localEulerAngles();
        track.scale = t->localScale();
        track.active = t->gameObject().activeSelf();
    }
}

// Turns a fraction of the state's length into seconds: 0.25 of a 2 second state starts at 0.5.
// Negative fractions start at 0.
void Animator::Enter(Playhead& p, int state, float normalizedTime) {
    p.state = state;
    p.time = p.previous = std::max(0.0f, normalizedTime) * bound_->states()[state].length();
    p.entering = true;
    // Passes runs before the first Advance, so the flag is also set here to let an exit time equal
    // to the entry time count.
    p.fromStart = true;
}

// Moves the `entering` mark into fromStart for exactly one advance, so the start point belongs to
// the first range and to no later one.
void Animator::Advance(Playhead& p, double seconds) {
    p.previous = p.time;
    p.fromStart = p.entering;
    p.entering = false;
    // Played backwards, a state stops at its start.
    p.time = std::max(0.0, p.time + seconds);
}

// Times are divided by the state's length, so an exit time of 0.5 means halfway. The exit time and
// the conditions must all hold; a transition with neither passes at once.
bool Animator::Passes(const AnimatorTransition& t) {
    if (t.hasExitTime) {
        const AnimatorState& s = bound_->states()[current_.state];
        double length = s.length();
        double now = current_.time / length;
        // Example with exit time 0.25: if the last advance went from 1.5 to 2.3 loops, floor(1.25)
        // + 1 gives 2, and the point 2.25 lies within it. If it began at exactly 0.25, the next
        // point is 1.25, unless the state started there, when ceil gives 0 and 0.25 itself counts.
        if (s.loop && t.exitTime < 1) {
            // The exit point recurs once per loop: the first one after the last advance began must lie within it.
            double before = current_.previous / length;
            double loops = current_.fromStart ? std::ceil(before - t.exitTime) : std::floor(before - t.exitTime) + 1;
            // Time is not wrapped, so an exit time of 2 on a looping state means after two full
            // loops, and from then on it stays satisfied.
            if (t.exitTime + std::max(0.0, loops) > now) return false;
        } else if (now < t.exitTime) {
            return false;
        }
    }
    for (const AnimatorCondition& c : t.conditions) {
        // A condition without a parameter can never hold. TakeTransitions relies on this when it
        // indexes the parameters of the taken transition without a check.
        if (c.parameterIndex < 0) return false;
        const Value& v = values_[c.parameterIndex];
        bool isInt = bound_->parameters()[c.parameterIndex].type == Type::Int;
        // Integers are converted so that both number types share the float threshold. If and IfNot
        // ignore this value and read the flag.
        float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorCondition::Mode::If: ok = v.b; break;
            case AnimatorCondition::Mode::IfNot: ok = !v.b; break;
            case AnimatorCondition::Mode::Equals: ok = number == c.threshold; break;
            case AnimatorCondition::Mode::NotEqual: ok = number != c.threshold; break;
            case AnimatorCondition::Mode::Greater: ok = number > c.threshold; break;
            case AnimatorCondition::Mode::Less: ok = number < c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Any-state transitions are tried before the current state's own, each list in its order, and the
// first that passes wins.
void Animator::TakeTransitions() {
    const AnimatorTransition* taken = nullptr;
    for (int index : bound_->anyStateTransitions()) {
        const AnimatorTransition& t = bound_->transitions()[index];
        // Without this, an any-state transition whose conditions stay true would restart its own
        // target at every stage.
        if (t.to == current_.state && !t.canTransitionToSelf) continue;
        if (Passes(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken)
        for (int index : bound_->transitionsFrom(current_.state)) {
            const AnimatorTransition& t = bound_->transitions()[index];
            if (Passes(t)) {
                taken = &t;
                break;
            }
        }
    if (!taken) return;
    // Only the triggers of the taken transition are used up; one tested by a transition that
    // failed stays set for a later stage.
    for (const AnimatorCondition& c : taken->conditions)
        if (bound_->parameters()[c.parameterIndex].type == Type::Trigger) values_[c.parameterIndex].b = false;
    if (taken->duration > 0)
        BeginFade(taken->to, taken->duration);
    else
        Enter(current_, taken->to, 0);
}

// current_ is left alone and keeps playing as the outgoing state. If a fade is already running,
// its target is replaced and the blend starts again from weight 0.
void Animator::BeginFade(int state, float seconds) {
    Enter(next_, state, 0);
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = seconds;
}

void Animator::Animate(float deltaSeconds) {
    if (!Sync()) return;
    if (needsResolve_) Resolve();
    // Applied before transitions are tested, so after a plain Play the new state's transitions are
    // the ones considered in this stage.
    if (pendingState_ >= 0) {
        if (pendingFade_ > 0) {
            BeginFade(pendingState_, pendingFade_);
        } else {
            Enter(current_, pendingState_, pendingTime_);
            fading_ = false;
        }
        pendingState_ = -1;
    }
    if (!fading_) TakeTransitions();

    double step = static_cast<double>(deltaSeconds) * speed;
    const auto& states = bound_->states();
    Advance(current_, step * states[current_.state].speed);
    // The ranges are copied because the end of a fade overwrites the playheads before events are
    // sent. State -1 marks the second slot as unused.
    Range ranges[2] = {{current_.state, current_.previous, current_.time, current_.fromStart}, {-1, 0, 0, false}};
    if (fading_) {
        Advance(next_, step * states[next_.state].speed);
        ranges[1] = Range{next_.state, next_.previous, next_.time, next_.fromStart};
        // The absolute value lets a fade finish under negative speed. The animator's speed scales
        // it too: with speed 2 and stages of 0.1 s, a 0.5 s fade ends at the third stage, at 0.6.
        fadeElapsed_ += std::fabs(step);
    }

    std::uint32_t generation = generation_;
    WritePose();
    if (generation != generation_) return;
    // Done after WritePose, which has by now written the new state at full weight. Copying the
    // playhead lets that state continue from its present time instead of starting over.
    if (fading_ && fadeElapsed_ >= fadeDuration_) {
        current_ = next_;
        next_ = Playhead{};
        fading_ = false;
    }
    // The pose may have switched off this animator's own object, and then no events are sent.
    if (!isActiveAndEnabled()) return;
    for (const Range& r : ranges)
        if (r.state >= 0) SendEvents(r, generation);
}

// Each track starts from its rest pose and the state's channels overwrite single values, so
// whatever this state does not animate falls back to rest.
void Animator::Sample(const Playhead& p, std::vector<Pose>& out) const {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const Track& t = tracks_[i];
        out[i] = Pose{t.position, t.euler, t.scale, false, t.active};
    }
    const AnimatorState& s = bound_->states()[p.state];
    double length = s.length();
    // With a length of 2 s and a playhead at 5 s, a looping state is read at 1 s, while one that
    // does not loop holds its end at 2 s.
    float at = static_cast<float>(s.loop ? p.time - std::floor(p.time / length) * length : std::min(p.time, length));
    for (const AnimatorController::Channel& ch : bound_->channels(p.state)) {
        float v = ch.curve->Evaluate(at);
        Pose& pose = out[ch.track];
        auto index = static_cast<unsigned>(ch.property);
        if (ch.property == Property::Active) {
            pose.active = v >= 0.5f;
        } else if (index < 3) {
            pose.position[index] = v;
        } else if (index < 6) {
            pose.euler[index - 3] = v;
            // Axes without a channel keep their rest angle, and WritePose then builds the rotation
            // from all three angles.
            pose.rotated = true;
        } else {
            pose.scale[index - 6] = v;
        }
    }
}

void Animator::WritePose() {
    Sample(current_, poseA_);
    float w = 0;
    if (fading_) {
        Sample(next_, poseB_);
        // Elapsed 0.1 of 0.4 s gives the second pose a weight of 0.25. The cap at 1 covers the
        // last stage, which usually overshoots the duration.
        w = fadeDuration_ > 0 ? static_cast<float>(std::min(1.0, fadeElapsed_ / fadeDuration_)) : 1.0f;
    }
    std::uint32_t generation = generation_;
    // A reset caused by a setter ends the loop, because the remaining poses belong to the old
    // playheads and the buffers may have been laid out anew.
    for (std::size_t i = 0; i < tracks_.size() && generation == generation_; ++i) {
        Transform* target = tracks_[i].target.get();
        if (!target) continue;
        std::uint16_t mask = bound_->trackMask(static_cast<int>(i));
        const Pose& a = poseA_[i];
        const Pose& b = fading_ ? poseB_[i] : a;
        if (mask & kPositionBits) {
            // Axes that no state animates take the object's live value, so other code can move
            // them freely. The comparison skips the setter when nothing changed.
            Vector3 p = Masked(target->localPosition(), Mathf::Lerp(a.position, b.position, w), mask,
                               Property::PositionX);
            if (p != target->localPosition()) target->setLocalPosition(p);
        }
        if (mask & kEulerBits) {
            // The stored rest quaternion is used directly when no angle was animated, without a
            // round trip through Euler angles. Unlike position and scale, the rotation is written
            // whole: one animated axis makes the animator own all three.
            const Quaternion& rest = tracks_[i].rotation;
            Quaternion qa = a.rotated ? Quaternions::Euler(a.euler) : rest;
            Quaternion q = fading_ ? Quaternions::Lerp(qa, b.rotated ? Quaternions::Euler(b.euler) : rest, w) : qa;
            if (q != target->localRotation()) target->setLocalRotation(q);
        }
        if (mask & kScaleBits) {
            Vector3 s = Masked(target->localScale(), Mathf::Lerp(a.scale, b.scale, w), mask, Property::ScaleX);
            if (s != target->localScale()) target->setLocalScale(s);
        }
        if (mask & Bit(Property::Active)) {
            // A flag cannot blend: the state with the larger weight decides.
            bool on = w >= 0.5f ? b.active : a.active;
            if (on != target->gameObject().activeSelf()) target->gameObject().SetActive(on);
        }
    }
}

void Animator::SendEvents(const Range& r, std::uint32_t generation) {
    const AnimatorState& s = bound_->states()[r.state];
    // Held here so a handler that swaps the controller cannot free the events being walked.
    std::shared_ptr<const AnimationClip> clip = s.clip;
    // A playhead that moved backwards sends no events.
    if (!clip || clip->events().empty() || r.to < r.from) return;
    const auto& events = clip->events();
    double length = s.length();
    // A range leaves out its start and includes its end, so an event on the border of two stages
    // fires once: at 1.0 it belongs to 0.9 to 1.0, not to 1.0 to 1.1. The result is false once a
    // handler has made further sending pointless.
    auto sweep = [&](double from, double to, bool includeFrom) {
        for (const AnimationEvent& e : events)
            if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to)
                if (!Send(e.operation, generation)) return false;
        return true;
    };
    // Past the end both limits clamp to the length, leaving an empty range, so an event at the
    // very end does not repeat while the state holds.
    if (!s.loop) {
        sweep(std::min(r.from, length), std::min(r.to, length), r.fromStart);
    } else if (r.to - r.from >= length) {
        for (const AnimationEvent& e : events)
            if (!Send(e.operation, generation)) return;
    } else {
        // In a 2 s loop, a step from 1.8 to 2.3 sweeps 1.8 to 2, then 0 to 0.3 with 0 included. A
        // step ending exactly at 2 already sends the events at 0, and the next one leaves them
        // out.
        double loopFrom = std::floor(r.from / length), loopTo = std::floor(r.to / length);
        double from = r.from - loopFrom * length, to = r.to - loopTo * length;
        if (loopFrom == loopTo)
            sweep(from, to, r.fromStart);
        else if (sweep(from, length, r.fromStart))
            sweep(0, to, true);
    }
}

// Offers the operation to each other component on this object, even after one has accepted it.
// Returns false when a handler reset or disabled the animator, which stops the events still to
// come.
bool Animator::Send(std::string_view operation, std::uint32_t generation) {
    GameObject& go = gameObject();
    bool heard = false;
    // Indexed: a handler may add components.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (c != this && c->ReceiveMessage(operation)) heard = true;
    }
    if (!heard && FirstReport(StringToHash(operation)))
        Log::Error("Animator on '", name(), "': no component has the event operation '", operation, "'");
    return generation == generation_ && isActiveAndEnabled();
}

// Asking also records the id, so call it only when the message will follow. reported_ is mutable
// so that const getters can log too.
bool Animator::FirstReport(int id) const {
    if (std::find(reported_.begin(), reported_.end(), id) != reported_.end()) return false;
    reported_.push_back(id);
    return true;
}

// Syncs first, so parameters can be set or read before the first stage. The pointer leads into
// values_ and is good only until the layout is rebuilt, so callers use it at once and do not keep
// it.
Animator::Value* Animator::Find(int id, std::string_view given, Type type, bool orTrigger, const char* use) {
    auto label = [&](std::ostream& out) -> std::ostream& {
        return given.empty() ? out << "parameter id " << id : out << "parameter '" << given << "'";
    };
    if (!Sync() && !bound_) {
        if (FirstReport(id)) {
            std::ostringstream m;
            label(m << "no controller to " << use << " ");
            Log::Error("Animator on '", name(), "': ", m.str());
        }
        return nullptr;
    }
    int index = bound_->FindParameter(id);
    if (index < 0) {
        if (FirstReport(id)) {
            std::ostringstream m;
            label(m << "no ") << " to " << use;
            Log::Error("Animator on '", name(), "': ", m.str());
        }
        return nullptr;
    }
    const AnimatorParameter& p = bound_->parameters()[index];
    if (p.type != type && !(orTrigger && p.type == Type::Trigger)) {
        if (FirstReport(id))
            Log::Error("Animator on '", name(), "': parameter '", p.name, "' is a ", TypeName(p.type), ", not a ",
                       TypeName(type), " to ", use);
        return nullptr;
    }
    return &values_[index];
}

const Animator::Value* Animator::Find(int id, std::string_view given, Type type, bool orTrigger,
                                      const char* use) const {
    // The bound layout is a cache of the controller's, so reading may build it.
    return const_cast<Animator*>(this)->Find(id, given, type, orTrigger, use);
}

// The id overloads have no name to pass, so a failed lookup is logged with the number.
void Animator::SetBool(int id, bool value) {
    if (Value* v = Find(id, {}, Type::Bool, false, "set")) v->b = value;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = Find(id, {}, Type::Int, false, "set")) v->i = value;
}
void Animator::SetFloat(int id, float value) {
    if (Value* v = Find(id, {}, Type::Float, false, "set")) v->f = value;
}
// The flag stays set over any number of stages until a transition uses it, ResetTrigger clears it
// or the animator is reset.
void Animator::SetTrigger(int id) {
    if (Value* v = Find(id, {}, Type::Trigger, false, "set")) v->b = true;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = Find(id, {}, Type::Trigger, false, "reset")) v->b = false;
}
bool Animator::GetBool(int id) const {
    // This getter alone accepts a trigger in place of its own type, since both live in the same
    // flag.
    const Value* v = Find(id, {}, Type::Bool, true, "get");
    return v && v->b;
}
int Animator::GetInteger(int id) const {
    const Value* v = Find(id, {}, Type::Int, false, "get");
    return v ? v->i : 0;
}
float Animator::GetFloat(int id) const {
    const Value* v = Find(id, {}, Type::Float, false, "get");
    return v ? v->f : 0.0f;
}
// The name overloads hash the text on each call and pass it along for the log.
void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Find(name, Type::Bool, false, "set")) v->b = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Find(name, Type::Int, false, "set")) v->i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Find(name, Type::Float, false, "set")) v->f = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Find(name, Type::Trigger, false, "set")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Find(name, Type::Trigger, false, "reset")) v->b = false;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name, Type::Bool, true, "get");
    return v && v->b;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = Find(name, Type::Int, false, "get");
    return v ? v->i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name, Type::Float, false, "get");
    return v ? v->f : 0.0f;
}

// The state is looked up now, but the switch waits for Animate, so the last of several calls
// before a stage wins. Clearing the fade makes a plain Play override an earlier CrossFade.
void Animator::Play(int stateNameHash, float normalizedTime) {
    if (!Sync()) return;
    int s = bound_->FindState(stateNameHash);
    if (s < 0) {
        if (FirstReport(stateNameHash)) Log::Error("Animator on '", name(), "': no state with hash ", stateNameHash);
        return;
    }
    pendingState_ = s;
    pendingTime_ = normalizedTime;
    pendingFade_ = 0;
}

// The fade is stored after Play, which would clear it. Zero or negative seconds leave 0, which
// Animate treats as an immediate switch.
void Animator::CrossFade(int stateNameHash, float seconds) {
    Play(stateNameHash, 0);
    if (pendingState_ >= 0) pendingFade_ = std::max(0.0f, seconds);
}

// Objects must be resolved before the pose is written, or tracks would have no targets. No
// playhead advances, so the pose is the default state's start.
void Animator::Reset() {
    if (!Sync()) return;
    ResetState();
    if (needsResolve_) Resolve();
    WritePose();
}

// Only marks the paths for Reset to resolve; tracks that find the same object again keep their
// rest pose.
void Animator::Rebind() {
    if (!Sync()) return;
    needsResolve_ = true;
    Reset();
}

// The normalized time is not wrapped: 5 s into a 2 s state gives 2.5, halfway through the third
// loop.
AnimatorStateInfo Animator::Info(const Playhead& p) const {
    if (!bound_ || p.state < 0) return {};
    const AnimatorState& s = bound_->states()[p.state];
    return AnimatorStateInfo{s.name, s.nameHash, static_cast<float>(p.time / s.length()), s.length(), s.speed, s.loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    // Binds the controller if needed, so a query before the first stage already shows the default
    // state.
    const_cast<Animator*>(this)->Sync();
    return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const { return fading_ ? Info(next_) : AnimatorStateInfo{}; }

void Animator::OnEnable() {
    // The first enable skips the reset, which keeps parameters and a Play request set before it.
    if (everEnabled_ && !keepStateOnDisable && Sync()) ResetState();
    everEnabled_ = true;
    needsResolve_ = true;
    world().GetOrCreate<AnimatorSystem>().Register(*this);
}

void Animator::OnDisable() {
    // Get is used instead of GetOrCreate so that disabling never creates the system, and a null
    // result is accepted.
    if (auto* system = world().Get<AnimatorSystem>()) system->Unregister(*this);
}

}  // namespace platform
