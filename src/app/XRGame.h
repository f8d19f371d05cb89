#pragma once
#include <memory>
#include <string>

#include "app/RunOptions.h"

namespace platform {
class OpenXRSession;
}

namespace game {

// The game on an OpenXR headset: headless with the runtime's EGL binding, or the session a desktop window opens on
// its own GL context.
class XRGame {
public:
    // A headless run paced by the runtime; prints the summary. 1 when no headset session can be had.
    static int RunHeadless(const RunOptions& options);
    // A session on the window's current GL context (GLX, else EGL), or null with `why` in one line; the desktop
    // game then goes on without a headset.
    static std::unique_ptr<platform::OpenXRSession> StartOnWindow(std::string& why);
};

}  // namespace game
