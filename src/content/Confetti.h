#pragma once

namespace platform {
class GameObject;
}

namespace game {

// The confetti of the level-end celebration: coloured flakes drifting down while the object is shown.
class Confetti {
public:
    // Adds the emitters to `confeti` (the start/end segment's confetti object, hung under the ceiling).
    static void Dress(platform::GameObject& confeti);
};

}  // namespace game
