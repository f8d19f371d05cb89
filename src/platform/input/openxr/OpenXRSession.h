#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/input/XR.h"

namespace platform {

// The GL context the session draws with; current on the calling thread for every call.
struct XRGraphics {
    enum class Kind { Xlib, Egl };
    Kind kind = Kind::Egl;
    void* xDisplay = nullptr;        // Display*
    std::uint32_t visualId = 0;
    void* glxFBConfig = nullptr;     // GLXFBConfig
    unsigned long glxDrawable = 0;   // GLXDrawable
    void* glxContext = nullptr;      // GLXContext
    void* eglDisplay = nullptr;      // EGLDisplay
    void* eglConfig = nullptr;       // EGLConfig
    void* eglContext = nullptr;      // EGLContext
    void* (*getProcAddress)(const char*) = nullptr;  // eglGetProcAddress for Egl; the GL loader
};

// One eye this frame: a framebuffer with the swapchain's colour (and depth) image attached, and where the eye is.
struct XREyeView {
    unsigned framebuffer = 0;
    int width = 0, height = 0;
    // The game's convention: the eye's pose relative to the head pose given to XR::SetNodePose(Head).
    XR::Pose eyeFromHead;
    float angleLeft = 0, angleRight = 0, angleUp = 0, angleDown = 0;  // radians
};

// The headset through OpenXR: it paces the frames, writes head and hand poses, presence, controllers and their
// inputs into XR and Input, takes XR's haptics, and shows the eyes the game draws.
class OpenXRSession {
public:
    enum class State { Unknown, Idle, Ready, Synchronized, Visible, Focused, Stopping, LossPending, Exiting };
    struct Options {
        bool preferEgl = false;
        std::string applicationName = "VR Runner";
    };

    // Instance and system. Null, with `why` (one line), when there is no runtime or no headset.
    static std::unique_ptr<OpenXRSession> Open(const Options& options, std::string& why);
    // Ends and destroys the session cleanly (no onState calls from here), then the instance.
    ~OpenXRSession();
    OpenXRSession(const OpenXRSession&) = delete;
    OpenXRSession& operator=(const OpenXRSession&) = delete;

    const std::string& runtimeName() const;
    const std::string& systemName() const;
    bool offersEgl() const;
    bool offersXlib() const;
    const Options& options() const;

    // Session, reference space (stage, else local floor), action set, swapchains. False with `error`.
    bool Start(const XRGraphics& graphics, std::string& error);
    // Writes the headset into XR and Input again: every new World starts them from the no-headset form.
    void Publish();
    // Frame stage 1: events, xrWaitFrame + xrBeginFrame while the session runs, xrSyncActions, head and hand poses
    // at the predicted display time into the XR facade, action values into Input.
    void BeginFrame();
    // Frame stage 10: the eyes to draw into, empty when the runtime says not to render or no frame is open.
    std::span<const XREyeView> AcquireViews();
    // Releases the images and ends the frame with the projection layer (plus depth info when offered), or with no
    // layer when nothing was drawn. nearZ/farZ: the projection the eyes were drawn with.
    void EndFrame(float nearZ, float farZ);

    State state() const;
    // "idle", "ready", "synchronized", "visible", "focused", "stopping", "lossPending", "exiting"; "unknown".
    static const char* StateName(State state);
    bool running() const;           // a session has begun and not ended
    bool exitRequested() const;     // the runtime asked us to go (exiting or loss pending): the game quits
    void RequestExit();             // the game is quitting: xrRequestExitSession
    long long framesSubmitted() const;  // xrEndFrame calls with a projection layer
    double displayPeriod() const;   // seconds; 0 until the first xrWaitFrame
    std::string boundProfile(XRNode hand) const;  // "" when none
    const char* referenceSpaceName() const;  // "stage" or "localFloor"
    // Whether the projection layer carries depth (the runtime takes XR_KHR_composition_layer_depth).
    bool submitsDepth() const;
    // Grip pull of a hand, 0..1; the game reads no grip, this is for diagnostics.
    float grip(XRNode hand) const;

    // Callbacks for the events log (set before Start): state changes and haptics sent.
    std::function<void(State)> onState;
    std::function<void(XRNode, float amplitude, float seconds)> onHaptic;
    int validationMessages() const;  // XR_EXT_debug_utils messages received (warnings and errors), when offered

private:
    OpenXRSession();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
