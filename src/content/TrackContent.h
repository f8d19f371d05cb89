#pragma once

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

struct SceneMaterials;

// The ring with its segment template Tramo1, and the start/end segment.
class TrackContent {
public:
    // The ring's manager with its first segment Tramo1 at (0, 0, 20).
    static platform::GameObject& BuildRing(const SceneMaterials& materials);
    // The start/end segment under a parent at the world origin; returns the segment itself.
    static platform::GameObject& BuildStartSegment(const SceneMaterials& materials);
    // Floor, side walls and ceiling of a 20-unit segment; nothing of it reaches the player's volume.
    static void BuildShell(platform::GameObject& segment, const SceneMaterials& materials);

    static constexpr float kHalfWidth = 10.0f;   // inner half width of the corridor
    static constexpr float kHeight = 16.0f;      // floor to ceiling: wall mortars sit up to 15 high
    static constexpr float kLength = 20.0f;      // along z
};

}  // namespace game
