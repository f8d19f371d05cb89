/*
 * Fills a table of OpenGL function pointers through a loader callback and reads the context's
 * version through one of them. Load either fills the whole table or leaves it empty, so testing a
 * single pointer tells whether it can be used, and Version gives 0 until Load has succeeded.
 */
#include "platform/input/openxr/OpenXRGL.h"

#include <cstring>

namespace platform {
namespace {

template <class F>
bool LoadOne(void* (*getProcAddress)(const char*), const char* name, F& out, std::string& error) {
    void* p = getProcAddress(name);
    // A void* does not convert to a function pointer implicitly, so the bits are copied; the
    // assert stops the build where the sizes differ.
    static_assert(sizeof(F) == sizeof(p));
    std::memcpy(&out, &p, sizeof out);
    if (p) return true;
    if (error.empty()) error = std::string("the GL context lacks ") + name;
    return false;
}

}  // namespace

bool OpenXRGL::Load(void* (*getProcAddress)(const char*), std::string& error) {
    *this = OpenXRGL{};
    if (!getProcAddress) {
        error = "no GL function loader given";
        return false;
    }
    std::string missing;
    bool ok = LoadOne(getProcAddress, "glGenFramebuffers", GenFramebuffers, missing);
    // &= does not short-circuit: the lookups go on after a miss, while LoadOne keeps the first
    // missing name.
    ok &= LoadOne(getProcAddress, "glDeleteFramebuffers", DeleteFramebuffers, missing);
    ok &= LoadOne(getProcAddress, "glBindFramebuffer", BindFramebuffer, missing);
    ok &= LoadOne(getProcAddress, "glFramebufferTexture2D", FramebufferTexture2D, missing);
    ok &= LoadOne(getProcAddress, "glFramebufferRenderbuffer", FramebufferRenderbuffer, missing);
    ok &= LoadOne(getProcAddress, "glCheckFramebufferStatus", CheckFramebufferStatus, missing);
    ok &= LoadOne(getProcAddress, "glGenRenderbuffers", GenRenderbuffers, missing);
    ok &= LoadOne(getProcAddress, "glDeleteRenderbuffers", DeleteRenderbuffers, missing);
    ok &= LoadOne(getProcAddress, "glBindRenderbuffer", BindRenderbuffer, missing);
    ok &= LoadOne(getProcAddress, "glRenderbufferStorage", RenderbufferStorage, missing);
    ok &= LoadOne(getProcAddress, "glGetIntegerv", GetIntegerv, missing);
    if (ok) return true;
    error = missing;
    *this = OpenXRGL{};
    return false;
}

int OpenXRGL::Version() const {
    if (!GetIntegerv) return 0;
    GLint major = 0, minor = 0;
    GetIntegerv(GL_MAJOR_VERSION, &major);
    GetIntegerv(GL_MINOR_VERSION, &minor);
    // 4.5 gives 4 * 100 + 5 = 405, which CheckRequirements splits again with / 100 and % 100.
    return major * 100 + minor;
}

}  // namespace platform
