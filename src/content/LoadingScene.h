#pragma once

namespace platform {
class World;
}

namespace game {

// The scene the desktop build opens with: a dark room with the title, a caption and a progress bar, run by
// CargaInicialPC, which then loads the main scene.
class LoadingScene {
public:
    static constexpr const char* kName = "CargaInicialPC";
    // Builds into the current World (call inside a build scope, as SceneManager does).
    static void Build(platform::World& world);
    // Registers the builder with SceneManager under kName.
    static void Register();
};

}  // namespace game
