#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorParameter.h"
#include "platform/anim/AnimatorState.h"
#include "platform/anim/AnimatorTransition.h"

namespace platform {

// A state machine built in code: parameters, states with clips, transitions and a default state. Build it
// completely, then share it (as const) between animators; names are resolved to indices while building.
class AnimatorController {
public:
    // One animated value of a state: curve of `property` on track `track` (an index into trackPaths()).
    struct Channel {
        std::uint16_t track;
        AnimationClip::Property property;
        const AnimationCurve* curve;  // owned by the state's clip
    };

    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;  // 32-bit FNV-1a
        for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return static_cast<int>(h);
    }

    // Each returns the parameter's id, StringToHash(name).
    int AddFloat(std::string name, float defaultValue = 0);
    int AddInteger(std::string name, int defaultValue = 0);
    int AddBool(std::string name, bool defaultValue = false);
    int AddTrigger(std::string name);

    // Returns the state's index. The first state added is the default one. `loop` defaults to the clip's flag.
    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1,
                 std::optional<bool> loop = std::nullopt);
    void SetDefaultState(std::string_view name);

    // Returns the transition's index, or -1 when a state is unknown. Checked in the order added, any-state
    // transitions before those of the current state; the first that passes is taken.
    int AddTransition(std::string_view from, std::string_view to, std::vector<AnimatorCondition> conditions = {},
                      std::optional<float> exitTime = std::nullopt, float duration = 0);
    int AddAnyStateTransition(std::string_view to, std::vector<AnimatorCondition> conditions = {},
                              std::optional<float> exitTime = std::nullopt, float duration = 0);
    AnimatorTransition& transition(int index) { return transitions_[index]; }

    // -1 when absent.
    int FindParameter(int id) const;
    int FindState(int nameHash) const;
    int FindState(std::string_view name) const { return FindState(StringToHash(name)); }

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }

    // Transition indices: from any state, and from state `s`.
    const std::vector<int>& anyStateTransitions() const { return anyState_; }
    const std::vector<int>& transitionsFrom(int s) const { return outgoing_[s]; }

    // Every object path animated by some state, and which properties of it (bit 1 << Property).
    const std::vector<std::string>& trackPaths() const { return trackPaths_; }
    std::uint16_t trackMask(int track) const { return trackMasks_[track]; }
    const std::vector<Channel>& channels(int s) const { return channels_[s]; }

    // Bumped by every change, so animators bound to an older layout rebuild theirs.
    std::uint32_t revision() const { return revision_; }

private:
    int AddParameter(AnimatorParameter p);
    int AddTransitionFrom(int from, std::string_view to, std::vector<AnimatorCondition> conditions,
                          std::optional<float> exitTime, float duration);
    int Track(std::string_view path);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> anyState_;
    std::vector<std::vector<int>> outgoing_;
    std::vector<std::string> trackPaths_;
    std::vector<std::uint16_t> trackMasks_;
    std::vector<std::vector<Channel>> channels_;
    int defaultState_ = -1;  // -1 until a state exists
    std::uint32_t revision_ = 0;
};

}  // namespace platform
