#pragma once

namespace platform {
class GameObject;
}

namespace game {

// The template of the floating score pop-up ("+30" in a spinning ring) that Puntos instantiates.
class ScorePopup {
public:
    static platform::GameObject& BuildTemplate();
};

}  // namespace game
