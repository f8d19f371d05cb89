/*
 * Maps scene names to builders and replaces the scene through a function queued on the current
 * World. The active name changes only after the build, so a builder that asks still sees the
 * previous scene.
 */
#include "platform/store/SceneManager.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {
namespace {
std::map<std::string, SceneManager::Builder, std::less<>>& Scenes() {
    static std::map<std::string, SceneManager::Builder, std::less<>> scenes;
    return scenes;
}
std::string gActive;
}  // namespace

void SceneManager::Register(std::string name, Builder builder) { Scenes()[std::move(name)] = std::move(builder); }

bool SceneManager::LoadScene(std::string_view name) {
    auto it = Scenes().find(name);
    if (it == Scenes().end()) {
        Log::Error("no scene named '", name, "'");
        return false;
    }
    World& world = World::Current();
    // The builder is held by pointer, which stays valid because std::map does not move its entries
    // on insertion. The name is copied, as the caller's view may be gone by then.
    world.AtEndOfFrame([&world, builder = &it->second, scene = std::string(name)] {
        world.ClearScene();
        world.BeginBuild();
        (*builder)(world);
        world.EndBuild();
        gActive = scene;
    });
    return true;
}

const std::string& SceneManager::activeScene() { return gActive; }

}  // namespace platform
