#include "app/WindowRenderSystem.h"

#include <SDL.h>

#include "platform/render/gl/GLRenderer.h"

namespace game {

WindowRenderSystem::WindowRenderSystem(platform::World&, platform::GLRenderer& renderer, void* window)
    : renderer_(renderer), window_(window) {}

void WindowRenderSystem::OnDraw(platform::World& world) {
    auto* window = static_cast<SDL_Window*>(window_);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    renderer_.Render(world, w, h);
    SDL_GL_SwapWindow(window);
}

}  // namespace game
