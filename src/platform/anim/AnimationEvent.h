#pragma once
#include <string>

namespace platform {

// At `time` seconds into its clip, the animator calls ReceiveMessage(operation) on its object's components.
struct AnimationEvent {
    float time = 0;
    std::string operation;
};

}  // namespace platform
