#pragma once
#include <vector>

#include "platform/anim/AnimatorCondition.h"

namespace platform {

// A way from one state (or from any state) to another, taken when every condition holds and, with an exit time,
// once the source state's normalised time reaches it.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;  // state index
    int to = 0;            // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Normalised time of the source state. Below 1 on a looping state it is reached once in every loop.
    float exitTime = 1;
    float duration = 0;  // seconds of crossfade; 0 switches at once
    // Any-state transitions only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

}  // namespace platform
