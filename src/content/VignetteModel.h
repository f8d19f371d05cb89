#pragma once

namespace platform {
class GameObject;
}

namespace game {

// The comfort vignette's ring in front of the eyes, on the head.
class VignetteModel {
public:
    // Returns the ring's object, which carries the vignette component.
    static platform::GameObject& Build(platform::GameObject& head);
};

}  // namespace game
