#pragma once

namespace platform {
class GameObject;
}

namespace game {

// The template of the floating score pop-up ("+30" in a spinning ring) that Puntos spawns, with copies made ahead
// in the scene's pool.
class ScorePopup {
public:
    // Pop-ups live 2 s; a quick run of kills and pickups keeps several up at once.
    static constexpr int kCopiasPrevias = 12;
    static platform::GameObject& BuildTemplate();
};

}  // namespace game
