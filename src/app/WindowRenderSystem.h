#pragma once
#include "platform/core/WorldSystem.h"

namespace platform {
class GLRenderer;
}

namespace game {

// Draws the World into the desktop window at the drawing stage of the frame and presents it.
class WindowRenderSystem final : public platform::WorldSystem {
public:
    WindowRenderSystem(platform::World&, platform::GLRenderer& renderer, void* window);
    void OnDraw(platform::World& world) override;

private:
    platform::GLRenderer& renderer_;
    void* window_;  // SDL_Window*
    int swapInterval_ = -1;  // the vSyncCount last applied to the window; -1 before the first frame
};

}  // namespace game
