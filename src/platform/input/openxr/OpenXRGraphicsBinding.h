#pragma once
#include <openxr/openxr.h>

#include <string>

#include "platform/input/openxr/OpenXRSession.h"

namespace platform {

// The session's link to the game's GL context: GLX through Xlib, or EGL. The only place that sees X11 and EGL types.
class OpenXRGraphicsBinding {
public:
    // Checks the runtime's GL requirements against `glVersion` (major * 100 + minor), then creates the session.
    static bool CreateSession(XrInstance instance, XrSystemId system, const XRGraphics& graphics, int glVersion,
                              bool eglEnabled, XrSession& session, std::string& error);
};

}  // namespace platform
