#pragma once

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class PlayerVR;
struct SceneMaterials;

// The player rig: the player's object with motion, contacts and sounds, the head camera, the hands' rig template,
// the weapons and the overlays.
class PlayerRig {
public:
    // `startSegment` holds the desired head spot; returns the player's object.
    static platform::GameObject& Build(platform::Transform& startSegment, const SceneMaterials& materials);
    static constexpr float kHeadHeight = 1.7f;  // metres above the rig's origin
    // The drones' target volume: twice the corridor's width, so it spans it from any lane, and its full height.
    static constexpr float kAnchoSalvador = 40, kAlturaSalvador = 16;
};

}  // namespace game
