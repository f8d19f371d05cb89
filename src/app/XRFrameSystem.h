#pragma once
#include <array>

#include "platform/core/WorldSystem.h"
#include "platform/render/RenderStats.h"
#include "platform/render/gl/GLRenderer.h"

namespace platform {
class OpenXRSession;
}

namespace game {

// The headset's frame: the runtime paces and opens it at the input stage, and at the drawing stage both eyes are
// drawn from one draw list into its swapchains, one eye mirrored into the desktop window when there is one.
class XRFrameSystem final : public platform::WorldSystem {
public:
    // `window`: the SDL_Window to mirror into and present, or null headless.
    XRFrameSystem(platform::World&, platform::OpenXRSession& session, platform::GLRenderer& renderer, void* window);
    void OnInput(platform::World& world) override;
    void OnDraw(platform::World& world) override;
    // What the last frame with eyes drew, over both eyes.
    const platform::RenderStats& eyeStats() const { return eyeStats_; }

private:
    platform::OpenXRSession& session_;
    platform::GLRenderer& renderer_;
    void* window_;
    std::array<platform::EyeView, 4> eyes_{};
    platform::RenderStats eyeStats_{};
};

}  // namespace game
