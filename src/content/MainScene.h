#pragma once

namespace platform {
class World;
}

namespace game {

// The scene the game runs in: managers, the start/end segment with the menu, the player rig and the ring.
class MainScene {
public:
    static constexpr const char* kName = "MainScene";
    // Builds into the current World (call inside a build scope, as SceneManager does).
    static void Build(platform::World& world);
    // Registers the builder with SceneManager under kName.
    static void Register();
};

}  // namespace game
