/*
 * Draws the world into an SDL window and swaps its buffers once per drawing stage, first bringing
 * the swap interval in line with the quality setting.
 */
#include "app/WindowRenderSystem.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/GLRenderer.h"

namespace game {

WindowRenderSystem::WindowRenderSystem(platform::World&, platform::GLRenderer& renderer, void* window)
    : renderer_(renderer), window_(window) {}

void WindowRenderSystem::OnDraw(platform::World& world) {
    auto* window = static_cast<SDL_Window*>(window_);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    // The quality manager may change vertical sync at any time; the window follows before it presents.
    if (const int want = platform::QualitySettings::vSyncCount; want != swapInterval_) {
        swapInterval_ = want;
        // A driver may refuse an interval above 1, so plain sync is tried instead; swapInterval_
        // still holds the requested value, which keeps the refusal from being retried every frame.
        if (SDL_GL_SetSwapInterval(want) != 0 && want > 1) SDL_GL_SetSwapInterval(1);
        platform::Log::Info("vertical sync ", want > 0 ? "on" : "off");
    }
    renderer_.Render(world, w, h);
    SDL_GL_SwapWindow(window);
}

}  // namespace game
