#pragma once
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"

namespace platform {

// A node of the state machine: a clip played at a speed, looping or holding its last frame.
struct AnimatorState {
    std::string name;
    int nameHash = 0;  // Animator::StringToHash(name)
    std::shared_ptr<const AnimationClip> clip;  // null: a state that animates nothing
    float speed = 1;
    bool loop = false;

    // Seconds; a state without a clip counts as one second long.
    float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

}  // namespace platform
