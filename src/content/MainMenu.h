#pragma once

namespace platform {
class GameObject;
}

namespace game {

class PlayerVR;
class Puntos;
struct SceneMaterials;

// The shootable main menu in the start segment: the level panel with its picture, padlock and bests in the middle,
// the settings on the left, the last run and the leaderboard on the right, the help panel below, both layouts
// (standalone headset and the rest), the broken menu's pieces and the plane that fades when a run starts.
class MainMenu {
public:
    // Build after the player, so that the menu's first frame reads the level the player loaded at its own; the
    // score's menu texts are put on the panels.
    static platform::GameObject& Build(platform::GameObject& startSegment, Puntos& puntos,
                                       const SceneMaterials& materials);

    static constexpr float kDistancia = 1.7f;  // from the player's starting spot to the panel, units
};

}  // namespace game
