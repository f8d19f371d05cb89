/*
 * Builds the animation state machine piece by piece, turning names into hashes and then into
 * indices as each piece is added. A transition looks up its states and parameters at once, so
 * those have to be added before it. states_, channels_ and outgoing_ grow together and share the
 * state index, just as trackPaths_ and trackMasks_ share the track index. Mistakes caught here are
 * logged and the build goes on.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/Log.h"

namespace platform {

// The hash is the identity: a repeated name and two names that collide both leave the first
// parameter in place, and the returned id then refers to that one, whatever its type or default.
int AnimatorController::AddParameter(AnimatorParameter p) {
    p.nameHash = StringToHash(p.name);
    ++revision_;
    if (int existing = FindParameter(p.nameHash); existing >= 0) {
        if (parameters_[existing].name == p.name)
            Log::Error("AnimatorController: parameter '", p.name, "' is defined twice; the first one stays");
        else
            Log::Error("AnimatorController: parameters '", p.name, "' and '", parameters_[existing].name,
                       "' have the same hash; rename one");
        return p.nameHash;
    }
    parameters_.push_back(std::move(p));
    return parameters_.back().nameHash;
}

// The 0 fills nameHash, which AddParameter computes. The values are positional, so this and the
// three adders below depend on the field order of AnimatorParameter: after the type come
// defaultFloat, defaultInt and defaultBool.
int AnimatorController::AddFloat(std::string name, float defaultValue) {
    return AddParameter({std::move(name), 0, AnimatorParameter::Type::Float, defaultValue});
}

int AnimatorController::AddInteger(std::string name, int defaultValue) {
    return AddParameter({std::move(name), 0, AnimatorParameter::Type::Int, 0, defaultValue});
}

int AnimatorController::AddBool(std::string name, bool defaultValue) {
    return AddParameter({std::move(name), 0, AnimatorParameter::Type::Bool, 0, 0, defaultValue});
}

int AnimatorController::AddTrigger(std::string name) {
    return AddParameter({std::move(name), 0, AnimatorParameter::Type::Trigger});
}

int AnimatorController::FindParameter(int id) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == id) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Finds or adds the track of an object path, so clips that animate the same path share one index.
// A new track starts with an empty mask, which AddState fills.
int AnimatorController::Track(std::string_view path) {
    for (std::size_t i = 0; i < trackPaths_.size(); ++i)
        if (trackPaths_[i] == path) return static_cast<int>(i);
    trackPaths_.emplace_back(path);
    trackMasks_.push_back(0);
    return static_cast<int>(trackPaths_.size() - 1);
}

int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed,
                                 std::optional<bool> loop) {
    int hash = StringToHash(name);
    if (int existing = FindState(hash); existing >= 0) {
        Log::Error("AnimatorController: state '", name, "' is defined twice; the first one stays");
        return existing;
    }
    ++revision_;
    std::vector<Channel> channels;
    if (clip) {
        channels.reserve(clip->bindings().size());
        for (const AnimationClip::Binding& b : clip->bindings()) {
            int track = Track(b.path);
            // Masks add up over all states: if one clip animates properties with enum values 0 and
            // 2 on a path and another clip animates 1, the mask goes from 5 to 7.
            trackMasks_[track] |= static_cast<std::uint16_t>(1u << static_cast<unsigned>(b.property));
            // The pointer leads into the clip's own bindings, so it relies on the state stored
            // below keeping the clip alive and on those bindings staying as they are.
            channels.push_back(Channel{static_cast<std::uint16_t>(track), b.property, &b.curve});
        }
    }
    // Has to be read before clip is moved into the state. An explicit loop wins; without one, a
    // null clip gives false.
    bool loops = loop.value_or(clip && clip->loop);
    states_.push_back(AnimatorState{std::move(name), hash, std::move(clip), speed, loops});
    channels_.push_back(std::move(channels));
    outgoing_.emplace_back();
    if (defaultState_ < 0) defaultState_ = 0;
    return static_cast<int>(states_.size() - 1);
}

void AnimatorController::SetDefaultState(std::string_view name) {
    int s = FindState(name);
    if (s < 0) {
        Log::Error("AnimatorController: no state '", name, "' to make the default");
        return;
    }
    ++revision_;
    defaultState_ = s;
}

int AnimatorController::AddTransition(std::string_view from, std::string_view to,
                                      std::vector<AnimatorCondition> conditions, std::optional<float> exitTime,
                                      float duration) {
    int source = FindState(from);
    if (source < 0) {
        Log::Error("AnimatorController: transition from unknown state '", from, "'");
        return -1;
    }
    return AddTransitionFrom(source, to, std::move(conditions), exitTime, duration);
}

int AnimatorController::AddAnyStateTransition(std::string_view to, std::vector<AnimatorCondition> conditions,
                                              std::optional<float> exitTime, float duration) {
    return AddTransitionFrom(AnimatorTransition::kAnyState, to, std::move(conditions), exitTime, duration);
}

int AnimatorController::AddTransitionFrom(int from, std::string_view to, std::vector<AnimatorCondition> conditions,
                                          std::optional<float> exitTime, float duration) {
    using Mode = AnimatorCondition::Mode;
    using Type = AnimatorParameter::Type;
    int target = FindState(to);
    if (target < 0) {
        Log::Error("AnimatorController: transition to unknown state '", to, "'");
        return -1;
    }
    for (AnimatorCondition& c : conditions) {
        // Resolved now, so a parameter added later is not picked up. A failed lookup leaves -1 and
        // the transition is still added, with a condition that cannot pass.
        c.parameterIndex = FindParameter(StringToHash(c.parameter));
        if (c.parameterIndex < 0) {
            Log::Error("AnimatorController: transition to '", to, "' tests unknown parameter '", c.parameter, "'");
            continue;
        }
        Type type = parameters_[c.parameterIndex].type;
        bool fits = false;
        switch (c.mode) {
            case Mode::If: fits = type == Type::Bool || type == Type::Trigger; break;
            // IfNot takes bools only; on a trigger it is refused and the index is cleared below.
            case Mode::IfNot: fits = type == Type::Bool; break;
            case Mode::Equals:
            case Mode::NotEqual: fits = type == Type::Int; break;
            case Mode::Greater:
            case Mode::Less: fits = type == Type::Int || type == Type::Float; break;
        }
        if (!fits) {
            Log::Error("AnimatorController: transition to '", to, "' cannot test parameter '", c.parameter,
                       "' that way; the condition never holds");
            c.parameterIndex = -1;
        }
    }
    if (conditions.empty() && !exitTime) {
        Log::Warning("AnimatorController: transition to '", to,
                     "' has neither conditions nor an exit time; it leaves at the end of the state (exit time 1)");
        exitTime = 1.0f;
    }
    if (duration < 0) {
        Log::Error("AnimatorController: transition to '", to, "' has a negative duration; using 0");
        duration = 0;
    }
    ++revision_;
    AnimatorTransition t;
    t.from = from;
    t.to = target;
    t.conditions = std::move(conditions);
    t.hasExitTime = exitTime.has_value();
    t.exitTime = exitTime.value_or(1.0f);
    t.duration = duration;
    transitions_.push_back(std::move(t));
    // The transition is listed once, by index, either under any state or under its source; its
    // position in that list is the order of checking.
    int index = static_cast<int>(transitions_.size() - 1);
    (from == AnimatorTransition::kAnyState ? anyState_ : outgoing_[from]).push_back(index);
    return index;
}

}  // namespace platform
