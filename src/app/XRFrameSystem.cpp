#include "app/XRFrameSystem.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/input/openxr/OpenXRSession.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderRegistry.h"

namespace game {

XRFrameSystem::XRFrameSystem(platform::World&, platform::OpenXRSession& session, platform::GLRenderer& renderer,
                             void* window)
    : session_(session), renderer_(renderer), window_(window) {
    // Made with the World, before its scene: the rig is built for the headset.
    session_.Publish();
    // xrWaitFrame paces the frames; the window's own vertical sync would halve the rate.
    if (window_) SDL_GL_SetSwapInterval(0);
}

void XRFrameSystem::OnInput(platform::World&) {
    session_.BeginFrame();
    if (session_.exitRequested()) platform::Application::Quit();
}

void XRFrameSystem::OnDraw(platform::World& world) {
    const auto views = session_.AcquireViews();
    const std::size_t n = std::min(views.size(), eyes_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const platform::XREyeView& v = views[i];
        eyes_[i] = {.framebuffer = v.framebuffer, .width = v.width, .height = v.height,
                    .position = v.eyeFromHead.position, .rotation = v.eyeFromHead.rotation,
                    .angleLeft = v.angleLeft, .angleRight = v.angleRight, .angleUp = v.angleUp,
                    .angleDown = v.angleDown};
    }
    // The depth layer tells the runtime the planes of the frontmost screen camera, the head's.
    float nearZ = 0.05f, farZ = 400;
    const platform::Camera* head = nullptr;
    for (const platform::Camera* c : platform::RenderRegistry::Of(world).cameras)
        if (!c->targetTexture && (!head || c->depth < head->depth)) head = c;
    if (head) {
        nearZ = head->nearClipPlane;
        farZ = head->farClipPlane;
    }
    int windowWidth = 0, windowHeight = 0;
    if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &windowWidth, &windowHeight);
    if (n > 0) {
        renderer_.RenderEyes(world, {eyes_.data(), n});
        eyeStats_ = renderer_.stats();
        // Read before the images go back to the runtime.
        if (window_) renderer_.Mirror(eyes_[0], 0, windowWidth, windowHeight);
    } else if (window_) {
        // Nothing for the headset this frame: the window still shows the game.
        renderer_.Render(world, windowWidth, windowHeight);
    }
    session_.EndFrame(nearZ, farZ);
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace game
