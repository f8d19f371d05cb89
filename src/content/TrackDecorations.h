#pragma once

namespace platform {
class GameObject;
}

namespace game {

class PlayerVR;
struct SceneMaterials;

// The small scenery of the corridor: towers outside the windows that dissolve in ahead and out behind, blinking
// lamps, wall bars pulsing with the player's reference bars, ceiling lamps, the levitating spinners, and the
// glowing footprints left along the player's path.
class TrackDecorations {
public:
    static constexpr int kBarrasDeReferencia = 6;
    static constexpr int kFootPrints = 24;

    // Ring segment, before the ring copies it. Everything stays outside the lane (|x| >= 9.5 or y >= 9) and has no
    // collider.
    // Call after AddToStartSegment: the wall bars copy the reference bars in turn, drawing nothing from the game's
    // random source so a seed still gives the same run.
    static void AddToSegment(platform::GameObject& segment, const SceneMaterials& materials, const PlayerVR& vr);
    // Start/end segment: the player's reference bars (filled into vr.barrasDeReferencia) pulsing beside the menu,
    // and a levitating spinner over them.
    static void AddToStartSegment(platform::GameObject& segment, const SceneMaterials& materials, PlayerVR& vr);
    // The footprints' controller at the scene root, with its template.
    static platform::GameObject& FootPrints(const SceneMaterials& materials);
};

}  // namespace game
