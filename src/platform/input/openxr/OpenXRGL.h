#pragma once
#include <GL/glcorearb.h>

#include <string>

namespace platform {

// The few GL entry points the swapchains need, looked up through the game's loader.
struct OpenXRGL {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;

    // False, with the missing name, when the context lacks one of them.
    bool Load(void* (*getProcAddress)(const char*), std::string& error);
    bool loaded() const { return GenFramebuffers != nullptr; }
    // The context's version as major * 100 + minor (450 for 4.5); 0 when unknown.
    int Version() const;
};

}  // namespace platform
