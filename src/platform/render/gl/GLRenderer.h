#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Texture.h"

namespace platform {

class FontAtlas;
class World;

// Finds an OpenGL entry point by name, e.g. a wrapper of eglGetProcAddress or SDL_GL_GetProcAddress itself.
using GLProcLoader = void* (*)(const char* name);

// One eye of a headset: its framebuffer and where it sits relative to each screen camera, which stands for the head.
struct EyeView {
    unsigned framebuffer = 0;
    int width = 0, height = 0;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    // Radians off the view axis to each edge: left and down negative.
    float angleLeft = -0.785f, angleRight = 0.785f, angleUp = 0.785f, angleDown = -0.785f;
};

// Draws a World with OpenGL 3.3 core into whatever framebuffer is bound: first the cameras with a target texture
// into their textures, then every enabled screen camera in increasing depth, then the overlays. Needs its context
// current for every call, including destruction.
class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Loads the GL functions through `loader`, compiles the programs and finds the fonts (text is left out, with a
    // warning, when no font can be found). False, with the reason, when the context cannot do GL 3.3 core.
    bool Initialize(GLProcLoader loader, std::string& error);
    // Frees every GL object; the destructor does it too.
    void Shutdown();
    bool initialized() const;

    // One frame of `world` at width x height pixels of the bound framebuffer.
    void Render(World& world, int width, int height);
    // One frame of `world` for every eye: each screen camera gathers what it sees once and draws it into each eye
    // from the eye's pose and field of view; the overlays cover every eye.
    void RenderEyes(World& world, std::span<const EyeView> eyes);
    // Copies the eye's picture into `framebuffer` (0: the window) at width x height, letterboxed on black.
    void Mirror(const EyeView& eye, unsigned framebuffer, int width, int height);
    // The texture as the GPU holds it (uploaded pixels or a camera's last picture), width * height * 4 bytes, top
    // row first. A slow read-back for checks and screenshots; false before Initialize or without a texture.
    bool ReadTexture(const TexturePtr& texture, std::vector<std::uint8_t>& out);
    RenderStats stats() const;

    // GL_RENDERER and GL_VERSION of the context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string rendererName() const;
    FontAtlas* fonts();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
