#pragma once
#include <string_view>

namespace platform {

// What an animator is playing. normalizedTime counts loops in its integer part (1 = the end of the first pass)
// and keeps growing past 1 on a state that holds its last frame.
struct AnimatorStateInfo {
    std::string_view name;  // valid while the controller lives
    int nameHash = 0;
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view n) const { return name == n; }
};

}  // namespace platform
