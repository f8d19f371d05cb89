#pragma once
#include <cstdint>
#include <string>

namespace platform {

// A named input of an animator's state machine and the value it starts with (and returns to on Reset).
struct AnimatorParameter {
    // A trigger is a bool that the transition using it clears.
    enum class Type : std::uint8_t { Float, Int, Bool, Trigger };

    std::string name;
    int nameHash = 0;  // Animator::StringToHash(name)
    Type type = Type::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

}  // namespace platform
