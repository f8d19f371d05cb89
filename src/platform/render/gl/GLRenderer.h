#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderStats.h"
#include "platform/render/Texture.h"

namespace platform {

class FontAtlas;
class World;

// Finds an OpenGL entry point by name, e.g. a wrapper of eglGetProcAddress or SDL_GL_GetProcAddress itself.
using GLProcLoader = void* (*)(const char* name);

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
