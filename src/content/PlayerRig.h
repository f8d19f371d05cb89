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
};

}  // namespace game
