/*
 * Creates an OpenXR session on a GL context the caller already has. The runtime's minimum GL
 * version is asked for and compared first; then one binding struct, EGL or GLX, is filled from the
 * caller's untyped handles and chained to the session info. A failure comes back as false with a
 * readable message.
 */
#include "platform/input/openxr/OpenXRGraphicsBinding.h"

#include <EGL/egl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_XLIB
#define XR_USE_PLATFORM_EGL
#include <openxr/openxr_platform.h>

#include <cstdio>
#include <cstring>

#include "platform/input/openxr/OpenXRResult.h"
#include "platform/input/openxr/OpenXRStruct.h"

namespace platform {
namespace {

// Leaves out the patch number, which CheckRequirements does not compare either: 4.3.0 reads "4.3".
std::string VersionText(XrVersion v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u", static_cast<unsigned>(XR_VERSION_MAJOR(v)),
                  static_cast<unsigned>(XR_VERSION_MINOR(v)));
    return buf;
}

// OpenXR refuses xrCreateSession until the requirements have been asked for, so this call is
// needed even when the GL version is unknown. It is an extension function and has to be looked up
// by name.
bool CheckRequirements(XrInstance instance, XrSystemId system, int glVersion, std::string& error) {
    PFN_xrGetOpenGLGraphicsRequirementsKHR getRequirements = nullptr;
    XrResult r = xrGetInstanceProcAddr(instance, "xrGetOpenGLGraphicsRequirementsKHR",
                                       reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements));
    if (XR_FAILED(r) || !getRequirements) {
        error = OpenXRResult::Failure("looking up xrGetOpenGLGraphicsRequirementsKHR", r);
        return false;
    }
    auto requirements = XrStruct<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
    r = getRequirements(instance, system, &requirements);
    if (XR_FAILED(r)) {
        error = OpenXRResult::Failure("xrGetOpenGLGraphicsRequirementsKHR", r);
        return false;
    }
    // 405 becomes 4.5.0 and passes a minimum of 4.3; 402 becomes 4.2.0 and is refused. The patch
    // is zero on both sides so that it cannot decide, and a glVersion of 0 skips the comparison.
    const XrVersion have = XR_MAKE_VERSION(glVersion / 100, glVersion % 100, 0);
    // Only the minimum is binding: a runtime's maximum is the newest version it was tested with.
    if (glVersion > 0 && have < XR_MAKE_VERSION(XR_VERSION_MAJOR(requirements.minApiVersionSupported),
                                                XR_VERSION_MINOR(requirements.minApiVersionSupported), 0)) {
        error = "the OpenXR runtime needs OpenGL " + VersionText(requirements.minApiVersionSupported) +
                " or newer; the context has " + VersionText(have);
        return false;
    }
    return true;
}

}  // namespace

bool OpenXRGraphicsBinding::CreateSession(XrInstance instance, XrSystemId system, const XRGraphics& graphics,
                                          int glVersion, bool eglEnabled, XrSession& session, std::string& error) {
    if (!CheckRequirements(instance, system, glVersion, error)) return false;

    // Both structs live at function scope because info.next points at one of them until
    // xrCreateSession has returned.
    auto xlib = XrStruct<XrGraphicsBindingOpenGLXlibKHR>(XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR);
    auto egl = XrStruct<XrGraphicsBindingEGLMNDX>(XR_TYPE_GRAPHICS_BINDING_EGL_MNDX);
    auto info = XrStruct<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    info.systemId = system;
    if (graphics.kind == XRGraphics::Kind::Egl) {
        // The binding struct is valid only if its extension was enabled when the instance was
        // created.
        if (!eglEnabled) {
            error = "the OpenXR runtime cannot take an EGL context (it does not offer XR_MNDX_egl_enable)";
            return false;
        }
        if (!graphics.eglDisplay || !graphics.eglContext) {
            error = "no EGL display or context given for the OpenXR session";
            return false;
        }
        // The two function pointer types may differ in signature, so the bits are copied instead
        // of assigned.
        static_assert(sizeof(egl.getProcAddress) == sizeof(graphics.getProcAddress));
        std::memcpy(&egl.getProcAddress, &graphics.getProcAddress, sizeof egl.getProcAddress);
        egl.display = static_cast<EGLDisplay>(graphics.eglDisplay);
        egl.config = static_cast<EGLConfig>(graphics.eglConfig);
        egl.context = static_cast<EGLContext>(graphics.eglContext);
        info.next = &egl;
    } else {
        if (!graphics.xDisplay || !graphics.glxContext) {
            error = "no X display or GLX context given for the OpenXR session";
            return false;
        }
        xlib.xDisplay = static_cast<Display*>(graphics.xDisplay);
        xlib.visualid = graphics.visualId;
        xlib.glxFBConfig = static_cast<GLXFBConfig>(graphics.glxFBConfig);
        xlib.glxDrawable = static_cast<GLXDrawable>(graphics.glxDrawable);
        xlib.glxContext = static_cast<GLXContext>(graphics.glxContext);
        info.next = &xlib;
    }
    const XrResult r = xrCreateSession(instance, &info, &session);
    if (XR_FAILED(r)) {
        // The session code tests this handle to see whether a session exists, so a failed call
        // must leave it null.
        session = XR_NULL_HANDLE;
        error = OpenXRResult::Failure("xrCreateSession", r);
        return false;
    }
    return true;
}

}  // namespace platform
