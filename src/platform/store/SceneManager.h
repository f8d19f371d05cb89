#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class World;

// Scenes are builder functions registered by name. Loading one clears the live scene, except the objects marked
// to survive, and builds the new one in a build scope.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;
    static void Register(std::string name, Builder builder);
    // False (with one log line) when no scene has that name. Asked for during a frame, the change happens at the
    // end of that frame.
    static bool LoadScene(std::string_view name);
    static const std::string& activeScene();
};

}  // namespace platform
