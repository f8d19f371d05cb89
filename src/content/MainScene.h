#pragma once
#include <cstddef>
#include <filesystem>

namespace platform {
class World;
}

namespace game {

class PlayerVR;
struct SceneMaterials;

// The scene the game runs in: managers, the start/end segment with the menu, the player rig and the ring.
class MainScene {
public:
    static constexpr const char* kName = "MainScene";
    // Physics entries made at load: room for every body and collider a run switches on.
    static constexpr std::size_t kCuerposPrevistos = 2048, kCollidersPrevistos = 6144;
    struct Settings {
        std::filesystem::path musicFolder;  // the player's own level tracks; empty for none
        bool silentMusic = false;           // silent stand-ins of the tracks' lengths (tests that do not listen)
        bool waitForMusic = true;           // false: music arrives when synthesised (a window); true: deterministic
    };
    // Builds into the current World (call inside a build scope, as SceneManager does).
    static void Build(platform::World& world, const Settings& settings);
    // Registers the builder with SceneManager under kName.
    static void Register(const Settings& settings);
    static void Register() { Register(Settings{}); }
    // The fifteen level looks (sky, floor and wall colour, glint) onto the player, with the materials they recolour.
    static void LevelLook(PlayerVR& vr, const SceneMaterials& m);
};

}  // namespace game
