#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/RenderStats.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderer.h"

namespace platform {

class GLRenderer;
class World;

// Pictures without a window: an EGL context on Mesa's surfaceless platform (OpenGL 3.3 core; llvmpipe where there is
// no GPU) drawing into a colour + depth framebuffer of its own.
class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False, with the reason, when no EGL display or GL 3.3 core context can be had here.
    bool Create(int width, int height, std::string& error);
    bool created() const;

    void Render(World& world);
    // A headset's eyes side by side across the picture, left eye first, each a fraction of the width: every screen
    // camera drawn once per eye from the eye's pose and field of view (the views' framebuffers and sizes are ignored).
    void RenderEyes(World& world, std::span<const EyeView> eyes);
    // The last frame, width * height * 4 bytes, top row first, alpha always 255.
    std::vector<std::uint8_t> ReadRGBA();
    void ReadRGBA(std::vector<std::uint8_t>& out);
    bool SavePNG(const std::filesystem::path& path, std::string& error);
    // What the GPU holds for `texture` (a target camera's last picture), top row first, as GLRenderer::ReadTexture.
    bool ReadTexture(const TexturePtr& texture, std::vector<std::uint8_t>& out);

    int width() const;
    int height() const;
    RenderStats stats() const;
    GLRenderer& renderer();

    // The EGL objects behind the context (EGLDisplay, EGLConfig, EGLContext), for an XR session to draw with; null
    // before Create. The config is null where EGL takes contexts without one (EGL_KHR_no_config_context).
    void* eglDisplay() const;
    void* eglConfig() const;
    void* eglContext() const;
    // eglGetProcAddress: the GL loader of this context.
    static void* glProcAddress(const char* name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
