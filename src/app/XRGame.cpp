/*
 * Runs the game on an OpenXR headset, either without a window on an offscreen EGL context or on
 * the GL context a window has already made current. Both ways collect the context's native handles
 * in an XRGraphics, open a session and start it with those handles. The headless way then builds a
 * GameSession around the headset session, runs it to the end and turns the outcome into an exit
 * code. The windowed way hands the started session to its caller, or gives a reason and null.
 */
#include "app/XRGame.h"

#include <EGL/egl.h>
#include <GL/glx.h>

#include <iostream>

#include "app/GameSession.h"
#include "app/XRFrameSystem.h"
#include "app/XRHeadTracking.h"
#include "platform/core/World.h"
#include "platform/input/XR.h"
#include "platform/input/openxr/OpenXRSession.h"
#include "platform/render/gl/OffscreenRenderer.h"
#include "platform/store/Prefs.h"

namespace game {

namespace {

void* EglProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }
void* GlxProc(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// The GLX objects of the context current on this thread, for XR_KHR_opengl_enable; false when it is not GLX.
bool CurrentGlx(platform::XRGraphics& g) {
    Display* display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !context || !drawable) return false;
    int id = 0;
    // glXQueryContext returns Success, which is zero, when it works, so the test is the reverse of
    // the EGL one below.
    if (glXQueryContext(display, context, GLX_FBCONFIG_ID, &id) != Success) return false;
    // Asking by config id alone matches the one config the context was created with, so the first
    // entry of the result is the right one.
    const int attributes[] = {GLX_FBCONFIG_ID, id, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count < 1) return false;
    GLXFBConfig config = configs[0];
    // This frees the array that GLX allocated; the config handle copied out of it stays valid.
    XFree(configs);
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual) return false;
    g.kind = platform::XRGraphics::Kind::Xlib;
    g.xDisplay = display;
    g.visualId = static_cast<std::uint32_t>(visual->visualid);
    XFree(visual);
    g.glxFBConfig = config;
    g.glxDrawable = drawable;
    g.glxContext = context;
    g.getProcAddress = GlxProc;
    return true;
}

// Like CurrentGlx, it writes to `g` after its last check has passed, so a failed attempt leaves
// the struct as it was for the next binding to fill.
bool CurrentEgl(platform::XRGraphics& g) {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext context = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || context == EGL_NO_CONTEXT) return false;
    EGLint id = 0;
    if (!eglQueryContext(display, context, EGL_CONFIG_ID, &id)) return false;
    const EGLint attributes[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return false;
    g.kind = platform::XRGraphics::Kind::Egl;
    g.eglDisplay = display;
    g.eglConfig = config;
    g.eglContext = context;
    g.getProcAddress = EglProc;
    return true;
}

}  // namespace

int XRGame::RunHeadless(const RunOptions& options) {
    // Declared first so it goes last: the session's swapchains are freed in this context.
    platform::OffscreenRenderer context;
    std::string error;
    if (!context.Create(64, 64, error)) {
        std::cerr << "vrrunner: --xr needs an EGL context: " << error << '\n';
        return 1;
    }
    std::unique_ptr<platform::OpenXRSession> xr = platform::OpenXRSession::Open({.preferEgl = true}, error);
    if (!xr) {
        std::cerr << "vrrunner: --xr: " << error << '\n';
        return 1;
    }
    platform::XRGraphics graphics;
    graphics.kind = platform::XRGraphics::Kind::Egl;
    graphics.eglDisplay = context.eglDisplay();
    graphics.eglConfig = context.eglConfig();
    graphics.eglContext = context.eglContext();
    graphics.getProcAddress = EglProc;
    if (!xr->Start(graphics, error)) {
        std::cerr << "vrrunner: --xr: " << error << '\n';
        platform::XR::Reset();
        return 1;
    }
    // 0 is a completed run, 1 a run that lost a save and 2 a failed setup.
    int status = 0;
    {
        // The inner block ends the game before xr.reset() below, because the systems added here
        // keep references to the session and to the context's renderer.
        GameSession run(options);
        run.AttachXR(xr.get(), "");
        const bool ok = run.Setup(error, [&](platform::World& world) {
            // The null window means no mirror image and no buffer swap. The head tracking is added
            // second because it reads the poses of the frame that this system opens.
            world.AddSystem(std::make_unique<XRFrameSystem>(world, *xr, context.renderer(), nullptr));
            world.AddSystem(std::make_unique<XRHeadTracking>(world));
        });
        if (!ok) {
            std::cerr << "vrrunner: " << error << '\n';
            status = 2;
        } else {
            run.Run();
            std::cout << run.SummaryJson() << std::endl;
            if (platform::Prefs::SaveErrorCount() > 0) status = 1;
        }
    }
    xr.reset();
    platform::XR::Reset();
    return status;
}

std::unique_ptr<platform::OpenXRSession> XRGame::StartOnWindow(std::string& why) {
    platform::XRGraphics graphics;
    const bool glx = CurrentGlx(graphics);
    // EGL is asked only when GLX has no current context.
    if (!glx && !CurrentEgl(graphics)) {
        why = "the window's GL context is neither GLX nor EGL";
        return nullptr;
    }
    std::unique_ptr<platform::OpenXRSession> xr = platform::OpenXRSession::Open({.preferEgl = !glx}, why);
    if (!xr) return nullptr;
    // preferEgl is a preference, so the opened session must still be checked for the binding that
    // the window's context really uses.
    if ((glx && !xr->offersXlib()) || (!glx && !xr->offersEgl())) {
        why = std::string("the runtime cannot draw with the window's ") + (glx ? "GLX" : "EGL") + " context";
        // The session goes before the shared XR state is reset, and the caller is left with no
        // trace of a headset.
        xr.reset();
        platform::XR::Reset();
        return nullptr;
    }
    if (!xr->Start(graphics, why)) {
        xr.reset();
        platform::XR::Reset();
        return nullptr;
    }
    return xr;
}

}  // namespace game
