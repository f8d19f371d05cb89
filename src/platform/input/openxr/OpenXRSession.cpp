/*
 * Runs a stereo headset through OpenXR and feeds its poses and controller values to XR and Input.
 * Open makes the instance and finds the headset; Start adds the session, spaces, actions and
 * swapchains on the game's GL context. Each frame then goes BeginFrame, AcquireViews, drawing,
 * EndFrame, and the runtime's events, polled at the start of a frame, decide whether frames run at
 * all. One predicted display time ties the poses, the eye views and the submitted layer together.
 * Shutdown takes everything down in reverse, after letting the runtime stop the session.
 */
#include "platform/input/openxr/OpenXRSession.h"

#include <openxr/openxr.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/openxr/OpenXRActions.h"
#include "platform/input/openxr/OpenXRGL.h"
#include "platform/input/openxr/OpenXRGraphicsBinding.h"
#include "platform/input/openxr/OpenXRResult.h"
#include "platform/input/openxr/OpenXRStruct.h"
#include "platform/input/openxr/OpenXRSwapchain.h"

namespace platform {
namespace {

constexpr const char* kOpenGLExtension = "XR_KHR_opengl_enable";
constexpr const char* kEglExtension = "XR_MNDX_egl_enable";
// Sizes the per-eye arrays; Start refuses a view configuration with any other count, so loops over
// the eyes need no further check.
constexpr int kViews = 2;
// Frames pumped while waiting for the runtime to let the session stop; beyond that we destroy it anyway.
constexpr int kShutdownFrames = 600;

// Turns a hand index into a node; HandOf goes the other way, so both must agree with the indices
// in OpenXRActions.
constexpr XRNode kHandNodes[OpenXRActions::kHands] = {XRNode::LeftHand, XRNode::RightHand};

// OpenXR is right-handed with -z forward, the game left-handed with +z forward: mirror z.
XR::Pose ToGame(const XrPosef& p) {
    // Position (1, 1.6, -2) becomes (1, 1.6, 2). Mirroring z also reverses turns about x and y but
    // not about z, hence the two negated quaternion parts: a quarter turn to the left, w 0.707 and
    // y 0.707, becomes w 0.707 and y -0.707. glm takes w first, while OpenXR stores it last.
    XR::Pose pose;
    pose.position = {p.position.x, p.position.y, -p.position.z};
    pose.rotation = glm::quat(p.orientation.w, -p.orientation.x, -p.orientation.y, p.orientation.z);
    return pose;
}

// inverse(a) * b.
XR::Pose Relative(const XR::Pose& a, const XR::Pose& b) {
    // The conjugate equals the inverse only for unit quaternions, which poses are expected to
    // hold. With a at (0, 1.6, 0) unrotated and b at (0.03, 1.6, 0), the result is (0.03, 0, 0).
    const glm::quat inv = glm::conjugate(a.rotation);
    return {inv * (b.position - a.position), inv * b.rotation};
}

// Both parts are required, since ToGame converts them together and an invalid part has no defined
// value. The TRACKED bits are not asked for, so a pose the runtime merely estimates still passes.
bool PoseValid(XrSpaceLocationFlags flags) {
    return (flags & XR_SPACE_LOCATION_POSITION_VALID_BIT) && (flags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT);
}

OpenXRSession::State FromXr(XrSessionState s) {
    using S = OpenXRSession::State;
    switch (s) {
        case XR_SESSION_STATE_IDLE: return S::Idle;
        case XR_SESSION_STATE_READY: return S::Ready;
        case XR_SESSION_STATE_SYNCHRONIZED: return S::Synchronized;
        case XR_SESSION_STATE_VISIBLE: return S::Visible;
        case XR_SESSION_STATE_FOCUSED: return S::Focused;
        case XR_SESSION_STATE_STOPPING: return S::Stopping;
        case XR_SESSION_STATE_LOSS_PENDING: return S::LossPending;
        case XR_SESSION_STATE_EXITING: return S::Exiting;
        default: return S::Unknown;
    }
}

// Cuts the text to fit and always terminates it: "hello" in a 4-byte buffer becomes "hel". The
// size must be at least 1, as size - 1 would wrap around at zero.
void Copy(char* out, std::size_t size, const std::string& text) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// First of `wanted` the runtime offers, 0 when none.
std::int64_t Pick(const std::vector<std::int64_t>& offered, std::initializer_list<std::int64_t> wanted) {
    // The order of the wanted list decides, not the runtime's: the outer loop runs over our
    // preferences. 0 can stand for none because it is not a GL image format.
    for (std::int64_t w : wanted)
        if (std::find(offered.begin(), offered.end(), w) != offered.end()) return w;
    return 0;
}

}  // namespace

// Holds the whole state behind OpenXRSession. It is also the haptic output that XR calls, so its
// address is registered with XR once Start succeeds and must be withdrawn before it dies;
// DestroySession does that.
struct OpenXRSession::Impl final : XR::HapticOutput {
    explicit Impl(OpenXRSession& o) : owner(o) {}

    OpenXRSession& owner;
    Options options;
    XrInstance instance = XR_NULL_HANDLE;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    XrSession session = XR_NULL_HANDLE;
    XrDebugUtilsMessengerEXT messenger = XR_NULL_HANDLE;
    PFN_xrDestroyDebugUtilsMessengerEXT destroyMessenger = nullptr;
    std::string runtimeName, systemName;
    // Set in Open from the runtime's extension list; Start and MakeSwapchains rely on them later,
    // when the set of enabled extensions can no longer change.
    bool eglOffered = false, depthOffered = false, debugOffered = false;

    OpenXRGL gl;
    OpenXRActions actions;
    // Kept apart from the session because actions belong to the instance: if creating the session
    // fails, the next Start reuses the set already made.
    bool actionsMade = false;
    std::array<OpenXRSwapchain, kViews> swapchains;
    bool depthLayer = false;
    XrSpace appSpace = XR_NULL_HANDLE;
    XrSpace viewSpace = XR_NULL_HANDLE;
    bool stage = false;
    XrEnvironmentBlendMode blendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    bool hapticAttached = false;

    State state = State::Unknown;
    // True from a successful xrBeginSession until the runtime stops or loses the session. Frames
    // may be waited for only in that span, which is not the same as having a session handle.
    bool running = false;
    bool exitRequested = false;
    bool shuttingDown = false;
    // True between a successful xrBeginFrame and EndFrame. It keeps begin and end calls paired,
    // whatever the game skips or repeats.
    bool frameOpen = false;
    bool shouldRender = false;
    bool viewsAcquired = false;
    // Set by WaitAndBegin and used for locating poses, locating views and ending the frame. Mixing
    // times would make the image lag or swim against the head.
    XrTime predictedTime = 0;
    double period = 0.0;
    long long framesSubmitted = 0;
    int validationMessages = 0;

    // The last valid head pose in game coordinates; it stays as it was while tracking is lost.
    XR::Pose head;
    std::array<XrView, kViews> views{};
    std::array<XREyeView, kViews> eyes{};
    std::array<std::string, OpenXRActions::kHands> profiles;
    std::array<OpenXRActions::HandValues, OpenXRActions::kHands> values{};
    // What was last written into Input, so that only changes are written.
    std::array<OpenXRActions::HandValues, OpenXRActions::kHands> written{};
    bool clickWritten = false, menuWritten = false;

    static XrBool32 XRAPI_CALL OnDebugMessage(XrDebugUtilsMessageSeverityFlagsEXT severity,
                                              XrDebugUtilsMessageTypeFlagsEXT,
                                              const XrDebugUtilsMessengerCallbackDataEXT* data, void* user) {
        // The pointer is the Impl that MessengerInfo stored. Missing texts become empty strings,
        // so the log calls get no null pointer.
        auto* self = static_cast<Impl*>(user);
        const char* text = data && data->message ? data->message : "";
        const char* function = data && data->functionName ? data->functionName : "";
        if (severity & XR_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
            ++self->validationMessages;
            Log::Error("openxr: ", function, ": ", text);
        } else if (severity & XR_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
            ++self->validationMessages;
            Log::Warning("openxr: ", function, ": ", text);
        }
        // XR_TRUE would ask for the OpenXR call that raised the message to be aborted; this
        // callback only observes.
        return XR_FALSE;
    }

    // Used twice with the same contents: chained to the instance creation, and for the messenger
    // that lives afterwards. The callback keeps the raw self pointer, so Shutdown destroys the
    // messenger while the Impl still exists.
    static XrDebugUtilsMessengerCreateInfoEXT MessengerInfo(Impl* self) {
        auto info = XrStruct<XrDebugUtilsMessengerCreateInfoEXT>(XR_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
        info.messageSeverities =
            XR_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | XR_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
        info.messageTypes = XR_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                            XR_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                            XR_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT |
                            XR_DEBUG_UTILS_MESSAGE_TYPE_CONFORMANCE_BIT_EXT;
        info.userCallback = &OnDebugMessage;
        info.userData = self;
        return info;
    }

    // Makes the instance and finds the headset; no GL context is needed yet. The environment
    // variable has to be set before the first OpenXR call, and its overwrite flag of 0 leaves a
    // value the user chose. A failure part way cleans up nothing here: the destructor's Shutdown
    // destroys whatever handles were made.
    bool Open(std::string& why) {
        // The loader's own lines would bury the one that says why; XR_LOADER_DEBUG=error brings them back.
        ::setenv("XR_LOADER_DEBUG", "none", 0);
        std::vector<XrExtensionProperties> extensions;
        XrResult r = XrEnumerate(
            extensions,
            [](auto n, auto* c, auto* p) { return xrEnumerateInstanceExtensionProperties(nullptr, n, c, p); },
            XrStruct<XrExtensionProperties>(XR_TYPE_EXTENSION_PROPERTIES));
        if (XR_FAILED(r)) {
            why = std::string("no OpenXR runtime (") + OpenXRResult::Name(r) + ")";
            return false;
        }
        const auto offered = [&](const char* name) {
            return std::any_of(extensions.begin(), extensions.end(),
                               [&](const XrExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
        };
        // The one extension that is required, since without it no session could take a GL context.
        // The others just switch features on.
        if (!offered(kOpenGLExtension)) {
            why = "the OpenXR runtime cannot draw with OpenGL (it does not offer XR_KHR_opengl_enable)";
            return false;
        }
        eglOffered = offered(kEglExtension);
        depthOffered = offered(XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME);
        debugOffered = offered(XR_EXT_DEBUG_UTILS_EXTENSION_NAME);
        // Asking for an extension the runtime does not offer makes xrCreateInstance fail, so the
        // optional ones are added only when found in the list.
        std::vector<const char*> enabled{kOpenGLExtension};
        if (eglOffered) enabled.push_back(kEglExtension);
        if (depthOffered) enabled.push_back(XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME);
        if (debugOffered) enabled.push_back(XR_EXT_DEBUG_UTILS_EXTENSION_NAME);

        auto info = XrStruct<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
        Copy(info.applicationInfo.applicationName, sizeof info.applicationInfo.applicationName,
             options.applicationName.empty() ? std::string("VR Runner") : options.applicationName);
        info.applicationInfo.applicationVersion = 1;
        Copy(info.applicationInfo.engineName, sizeof info.applicationInfo.engineName, "VR Runner platform");
        info.applicationInfo.engineVersion = 1;
        info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
        info.enabledExtensionCount = static_cast<std::uint32_t>(enabled.size());
        info.enabledExtensionNames = enabled.data();
        // Chained too, so that messages about creating the instance itself are counted.
        XrDebugUtilsMessengerCreateInfoEXT messengerInfo = MessengerInfo(this);
        if (debugOffered) info.next = &messengerInfo;
        r = xrCreateInstance(&info, &instance);
        if (XR_FAILED(r)) {
            // A failed call need not leave the handle null, and Shutdown destroys any handle that
            // is not.
            instance = XR_NULL_HANDLE;
            why = r == XR_ERROR_RUNTIME_UNAVAILABLE || r == XR_ERROR_RUNTIME_FAILURE
                      ? std::string("no OpenXR runtime (") + OpenXRResult::Name(r) + ")"
                      : OpenXRResult::Failure("xrCreateInstance", r);
            return false;
        }
        // The messenger is made only when its destroy function was found too, as it could not be
        // taken down otherwise. A failure here costs only messages, so Open goes on.
        if (debugOffered) {
            PFN_xrCreateDebugUtilsMessengerEXT create = nullptr;
            if (XR_SUCCEEDED(xrGetInstanceProcAddr(instance, "xrCreateDebugUtilsMessengerEXT",
                                                   reinterpret_cast<PFN_xrVoidFunction*>(&create))) &&
                XR_SUCCEEDED(xrGetInstanceProcAddr(instance, "xrDestroyDebugUtilsMessengerEXT",
                                                   reinterpret_cast<PFN_xrVoidFunction*>(&destroyMessenger))) &&
                create && destroyMessenger) {
                if (!OpenXRResult::Check(create(instance, &messengerInfo, &messenger),
                                         "xrCreateDebugUtilsMessengerEXT"))
                    messenger = XR_NULL_HANDLE;
            }
        }
        auto properties = XrStruct<XrInstanceProperties>(XR_TYPE_INSTANCE_PROPERTIES);
        // The names are for display and logs; if a query fails they stay empty and Open still
        // succeeds.
        if (OpenXRResult::Check(xrGetInstanceProperties(instance, &properties), "xrGetInstanceProperties"))
            runtimeName = properties.runtimeName;

        auto systemInfo = XrStruct<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
        systemInfo.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
        r = xrGetSystem(instance, &systemInfo, &system);
        // An unavailable form factor may turn up later, for example when the headset is plugged
        // in, while an unsupported one is a limit of the runtime. They get separate messages for
        // that reason.
        if (XR_FAILED(r)) {
            why = r == XR_ERROR_FORM_FACTOR_UNAVAILABLE ? "no headset connected"
                  : r == XR_ERROR_FORM_FACTOR_UNSUPPORTED
                      ? "the OpenXR runtime " + runtimeName + " does not drive headsets"
                      : OpenXRResult::Failure("xrGetSystem", r);
            return false;
        }
        auto systemProperties = XrStruct<XrSystemProperties>(XR_TYPE_SYSTEM_PROPERTIES);
        if (OpenXRResult::Check(xrGetSystemProperties(instance, system, &systemProperties), "xrGetSystemProperties"))
            systemName = systemProperties.systemName;
        return true;
    }

    // Everything that can be refused without a session is checked first, so those failures need no
    // cleanup. Once the session exists, a failed step goes through DestroySession, and Start may
    // then be called again.
    bool Start(const XRGraphics& graphics, std::string& error) {
        if (session != XR_NULL_HANDLE) {
            error = "the OpenXR session has already started";
            return false;
        }
        // Comes first because CreateSession needs the GL version and the swapchains need the
        // framebuffer functions.
        if (!gl.Load(graphics.getProcAddress, error)) return false;

        std::vector<XrViewConfigurationType> configurations;
        XrResult r = XrEnumerate(configurations, [&](auto n, auto* c, auto* p) {
            return xrEnumerateViewConfigurations(instance, system, n, c, p);
        });
        if (XR_FAILED(r) || std::find(configurations.begin(), configurations.end(),
                                      XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) == configurations.end()) {
            error = XR_FAILED(r) ? OpenXRResult::Failure("xrEnumerateViewConfigurations", r)
                                 : "the headset has no stereo view configuration";
            return false;
        }
        std::array<XrViewConfigurationView, kViews> configViews;
        // The runtime reads the type field of each element before filling it, so the array must be
        // prepared even though it is output.
        configViews.fill(XrStruct<XrViewConfigurationView>(XR_TYPE_VIEW_CONFIGURATION_VIEW));
        std::uint32_t count = 0;
        r = xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, kViews,
                                              &count, configViews.data());
        if (XR_FAILED(r) || count != kViews) {
            error = XR_FAILED(r) ? OpenXRResult::Failure("xrEnumerateViewConfigurationViews", r)
                                 : "the stereo view configuration does not have two views";
            return false;
        }
        std::vector<XrEnvironmentBlendMode> blends;
        r = XrEnumerate(blends, [&](auto n, auto* c, auto* p) {
            return xrEnumerateEnvironmentBlendModes(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, n, c,
                                                    p);
        });
        if (XR_FAILED(r) || blends.empty()) {
            error = XR_FAILED(r) ? OpenXRResult::Failure("xrEnumerateEnvironmentBlendModes", r)
                                 : "the headset offers no environment blend mode";
            return false;
        }
        // Opaque suits a fully drawn world. A see-through headset may not offer it, and then the
        // first mode in the runtime's list is used, since EndFrame has to name an offered one.
        blendMode = std::find(blends.begin(), blends.end(), XR_ENVIRONMENT_BLEND_MODE_OPAQUE) != blends.end()
                        ? XR_ENVIRONMENT_BLEND_MODE_OPAQUE
                        : blends.front();

        if (!actionsMade) {
            if (!actions.Create(instance, error)) return false;
            actionsMade = true;
        }
        if (!OpenXRGraphicsBinding::CreateSession(instance, system, graphics, gl.Version(), eglOffered, session,
                                                  error))
            return false;
        // The steps run left to right and stop at the first failure, which has already written its
        // error. DestroySession copes with any of them not having run.
        if (!MakeSpaces(error) || !actions.Attach(session, error) || !MakeSwapchains(configViews, error)) {
            DestroySession();
            return false;
        }
        // Registered last, so XR cannot ask for a vibration while the actions are still being set
        // up.
        XR::SetHapticOutput(this);
        hapticAttached = true;
        return true;
    }

    // Makes the two spaces UpdatePoses works with: appSpace is the origin for every pose and for
    // the submitted layer, and viewSpace follows the head.
    bool MakeSpaces(std::string& error) {
        std::vector<XrReferenceSpaceType> types;
        XrResult r =
            XrEnumerate(types, [&](auto n, auto* c, auto* p) { return xrEnumerateReferenceSpaces(session, n, c, p); });
        if (XR_FAILED(r)) {
            error = OpenXRResult::Failure("xrEnumerateReferenceSpaces", r);
            return false;
        }
        // Without STAGE, LOCAL is the best 1.0.20 offers (no XR_EXT_local_floor): floor level only where the
        // runtime puts LOCAL's origin on the floor.
        stage = std::find(types.begin(), types.end(), XR_REFERENCE_SPACE_TYPE_STAGE) != types.end();
        auto info = XrStruct<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
        // A quaternion of zeros is not a rotation and would be refused; w = 1 gives the identity.
        info.poseInReferenceSpace.orientation.w = 1.0f;
        info.referenceSpaceType = stage ? XR_REFERENCE_SPACE_TYPE_STAGE : XR_REFERENCE_SPACE_TYPE_LOCAL;
        r = xrCreateReferenceSpace(session, &info, &appSpace);
        if (XR_FAILED(r)) {
            // Reset so that DestroySession does not destroy a handle that was never made.
            appSpace = XR_NULL_HANDLE;
            error = OpenXRResult::Failure("creating the play space", r);
            return false;
        }
        // The same struct is reused with its identity pose; only the kind of space changes.
        info.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
        r = xrCreateReferenceSpace(session, &info, &viewSpace);
        if (XR_FAILED(r)) {
            viewSpace = XR_NULL_HANDLE;
            error = OpenXRResult::Failure("creating the head space", r);
            return false;
        }
        return true;
    }

    // Picks one colour and one depth format for both eyes, then makes a swapchain for each at the
    // size the headset recommends. If the second eye fails, the first is left for Start's
    // DestroySession to free.
    bool MakeSwapchains(const std::array<XrViewConfigurationView, kViews>& configViews, std::string& error) {
        std::vector<std::int64_t> formats;
        XrResult r = XrEnumerate(formats, [&](auto n, auto* c, auto* p) {
            return xrEnumerateSwapchainFormats(session, n, c, p);
        });
        if (XR_FAILED(r)) {
            error = OpenXRResult::Failure("xrEnumerateSwapchainFormats", r);
            return false;
        }
        // The renderer writes display-ready colours into a plain framebuffer: a linear format shows them as
        // written; an sRGB one does too, since the renderer never enables GL_FRAMEBUFFER_SRGB.
        const std::int64_t colour = Pick(formats, {GL_RGBA8, GL_SRGB8_ALPHA8});
        if (colour == 0) {
            error = "the OpenXR runtime offers neither GL_RGBA8 nor GL_SRGB8_ALPHA8 swapchains";
            return false;
        }
        // 0 means no depth, either because the layer extension is absent or because no listed
        // format is offered. The session then works with colour alone.
        const std::int64_t depth =
            depthOffered ? Pick(formats, {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32F, GL_DEPTH24_STENCIL8}) : 0;
        if (depthOffered && depth == 0)
            Log::Warning("openxr: the runtime takes depth layers but offers no depth swapchain format; no depth sent");
        // EndFrame may chain depth infos only when depth swapchains exist, so it tests this flag,
        // not depthOffered.
        depthLayer = depth != 0;
        for (int i = 0; i < kViews; ++i) {
            // The sizes come as unsigned 32-bit numbers. One above the int range turns negative
            // here, so the test below catches it along with zero.
            const int w = static_cast<int>(configViews[i].recommendedImageRectWidth);
            const int h = static_cast<int>(configViews[i].recommendedImageRectHeight);
            if (w <= 0 || h <= 0) {
                error = "the headset recommends an empty eye image";
                return false;
            }
            if (!swapchains[i].Create(session, gl, w, h, colour, depth, error)) return false;
        }
        return true;
    }

    // Works on a session in any stage of completion, because handles are tested or reset one by
    // one. What was made from the session goes before the session itself, and the haptic output
    // goes first so that XR stops calling into it.
    void DestroySession() {
        if (hapticAttached) XR::SetHapticOutput(nullptr);
        hapticAttached = false;
        for (auto& s : swapchains) s.Destroy(gl);
        // Action spaces belong to the session, the action set to the instance; both go here, and a later Start
        // makes the set again.
        actions.Destroy();
        actionsMade = false;
        for (XrSpace* space : {&appSpace, &viewSpace}) {
            if (*space != XR_NULL_HANDLE) xrDestroySpace(*space);
            *space = XR_NULL_HANDLE;
        }
        if (session != XR_NULL_HANDLE) xrDestroySession(session);
        session = XR_NULL_HANDLE;
        // Without a session no frame can be open; a stale flag would make the next BeginFrame try
        // to end one.
        running = frameOpen = viewsAcquired = false;
    }

    // Stops in the order OpenXR expects: close the open frame, ask for the exit, keep frames
    // coming until STOPPING arrives, then destroy. A session that is not running skips the
    // waiting, and a lost one is destroyed at once.
    void Shutdown() {
        // Keeps SetState from calling the owner's onState while the owner is being destroyed.
        shuttingDown = true;
        if (session != XR_NULL_HANDLE) {
            if (frameOpen) EndFrame(false, 0.0f, 0.0f);
            if (running && state != State::Stopping && state != State::LossPending)
                OpenXRResult::Check(xrRequestExitSession(session), "xrRequestExitSession");
            // At 90 Hz, 600 frames last about 6.7 seconds, paced by xrWaitFrame. PollEvents clears
            // running when STOPPING comes in, which is the normal way out.
            for (int i = 0; i < kShutdownFrames && running && state != State::LossPending; ++i) {
                PollEvents();
                if (!running || state == State::LossPending) break;
                // The runtime moves us to STOPPING only while frames keep coming.
                if (WaitAndBegin()) EndFrame(false, 0.0f, 0.0f);
            }
            if (running && state != State::LossPending)
                Log::Warning("openxr: the runtime never let the session stop; destroying it anyway");
            DestroySession();
        }
        // The messenger is a child of the instance, so it goes first; this also covers an Open
        // that failed after making the instance.
        if (messenger != XR_NULL_HANDLE && destroyMessenger) destroyMessenger(messenger);
        messenger = XR_NULL_HANDLE;
        if (instance != XR_NULL_HANDLE) xrDestroyInstance(instance);
        instance = XR_NULL_HANDLE;
    }

    // Follows the runtime's state machine: the runtime decides, and this answers with the call
    // each state demands. It runs from PollEvents, whose callers have closed any open frame, so
    // xrEndSession cannot fall inside a frame.
    void SetState(XrSessionState xrState) {
        state = FromXr(xrState);
        switch (xrState) {
            case XR_SESSION_STATE_READY: {
                auto begin = XrStruct<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
                begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
                // If beginning fails, running stays false and BeginFrame leaves the frame calls
                // alone.
                running = OpenXRResult::Check(xrBeginSession(session, &begin), "xrBeginSession");
                break;
            }
            case XR_SESSION_STATE_STOPPING:
                // xrEndSession is legal only in this state. The session handle survives, and a
                // later READY can begin it again.
                OpenXRResult::Check(xrEndSession(session), "xrEndSession");
                running = false;
                break;
            case XR_SESSION_STATE_LOSS_PENDING:
                // No xrEndSession here: the session is about to be lost, so frames just cease and
                // the game is told to leave.
                running = false;
                exitRequested = true;
                break;
            case XR_SESSION_STATE_EXITING:
                exitRequested = true;
                break;
            default:
                break;
        }
        XR::SetUserPresence(state == State::Focused ? XR::kPresent : XR::kNotPresent);
        // Without focus the controllers no longer report, and a trigger held at that moment would
        // stay pressed in the game.
        if (state != State::Focused) ReleaseInputs();
        // Comes last, so the callback sees running, presence and inputs already brought up to
        // date.
        if (owner.onState && !shuttingDown) owner.onState(state);
    }

    void RefreshProfiles() {
        for (int hand = 0; hand < OpenXRActions::kHands; ++hand) {
            // An empty profile means that no controller is bound to this hand, and the remote is
            // then reported as disconnected.
            profiles[hand] = actions.CurrentProfile(session, hand);
            const XRNode node = kHandNodes[hand];
            XR::SetRemoteConnected(node, !profiles[hand].empty());
            if (OpenXRActions::ProfileVibrates(profiles[hand]))
                XR::SetHapticCapabilities(node, {.supportsBuffer = false, .supportsImpulse = true, .numChannels = 1});
            else
                XR::RemoveHapticDevice(node);
        }
    }

    // Empties the whole queue in one call, so that several state changes between two frames are
    // handled in order before the next wait.
    void PollEvents() {
        if (instance == XR_NULL_HANDLE) return;
        for (;;) {
            // Made anew for each event, because xrPollEvent overwrites the type field it expects
            // to find set.
            auto event = XrStruct<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
            const XrResult r = xrPollEvent(instance, &event);
            // XR_EVENT_UNAVAILABLE is a success code that says the queue is empty, so testing for
            // failure alone would loop forever.
            if (r != XR_SUCCESS) {
                if (r != XR_EVENT_UNAVAILABLE) OpenXRResult::Check(r, "xrPollEvent");
                return;
            }
            switch (event.type) {
                case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED: {
                    const auto& changed = reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
                    // Events of a session destroyed earlier may still be queued; they must not
                    // change the state of the present one.
                    if (changed.session == session) SetState(changed.state);
                    break;
                }
                case XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED:
                    if (session != XR_NULL_HANDLE) RefreshProfiles();
                    break;
                case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING:
                    exitRequested = true;
                    break;
                case XR_TYPE_EVENT_DATA_EVENTS_LOST:
                    Log::Warning("openxr: the runtime dropped ",
                                 reinterpret_cast<const XrEventDataEventsLost&>(event).lostEventCount, " events");
                    break;
                default:
                    break;
            }
        }
    }

    // Blocks in xrWaitFrame, which sets the pace of the game loop. The values it returns hold for
    // the whole frame. If either call fails, frameOpen stays false, so EndFrame has nothing to
    // close.
    bool WaitAndBegin() {
        auto frame = XrStruct<XrFrameState>(XR_TYPE_FRAME_STATE);
        if (!OpenXRResult::Check(xrWaitFrame(session, nullptr, &frame), "xrWaitFrame")) return false;
        predictedTime = frame.predictedDisplayTime;
        // Nanoseconds to seconds: 11111111 becomes about 0.0111, which is 90 Hz.
        period = static_cast<double>(frame.predictedDisplayPeriod) * 1e-9;
        shouldRender = frame.shouldRender == XR_TRUE;
        // XR_FRAME_DISCARDED is a success: the previous frame was dropped, this one is open all the same.
        if (!OpenXRResult::Check(xrBeginFrame(session, nullptr), "xrBeginFrame")) return false;
        frameOpen = true;
        viewsAcquired = false;
        return true;
    }

    void BeginFrame() {
        if (session == XR_NULL_HANDLE) return;
        // A frame begun is always ended, also when the game skipped EndFrame.
        if (frameOpen) EndFrame(false, 0.0f, 0.0f);
        // Polling comes before the wait so that a READY starts the session in this same frame, and
        // a STOPPING prevents a wait on a session that has ended.
        PollEvents();
        if (!running || !WaitAndBegin()) return;
        // Actions deliver input only with focus. In the other states, or when the sync fails, the
        // values are zeroed and WriteInputs releases what was held.
        if (state == State::Focused && actions.Sync(session))
            actions.Read(session, values);
        else
            values = {};
        UpdatePoses();
        WriteInputs();
    }

    // Must run after WaitAndBegin, which sets predictedTime. A pose that cannot be located is not
    // written, so XR keeps the previous one instead of jumping to the origin.
    void UpdatePoses() {
        auto location = XrStruct<XrSpaceLocation>(XR_TYPE_SPACE_LOCATION);
        if (XR_SUCCEEDED(xrLocateSpace(viewSpace, appSpace, predictedTime, &location)) &&
            PoseValid(location.locationFlags)) {
            head = ToGame(location.pose);
            XR::SetNodePose(XRNode::Head, head);
        }
        for (int hand = 0; hand < OpenXRActions::kHands; ++hand)
            for (XrSpace space : {actions.gripSpace(hand), actions.aimSpace(hand)}) {
                location = XrStruct<XrSpaceLocation>(XR_TYPE_SPACE_LOCATION);
                if (XR_SUCCEEDED(xrLocateSpace(space, appSpace, predictedTime, &location)) &&
                    PoseValid(location.locationFlags)) {
                    XR::SetNodePose(kHandNodes[hand], ToGame(location.pose));
                    break;
                }
            }
    }

    // Sends only differences from the last write, so a trigger resting at 0.5 is written once, and
    // an idle controller does not overwrite what another source has put into the same axis. The
    // assignments inside the calls update the record in the same step.
    void WriteInputs() {
        using A = OpenXRActions;
        static constexpr const char* kTrigger[A::kHands] = {"triggerIzquierdo", "triggerDerecho"};
        static constexpr const char* kStickX[A::kHands] = {"stickIzquierdoHorizontal", "stickDerechoHorizontal"};
        static constexpr const char* kStickY[A::kHands] = {"stickIzquierdoVertical", "stickDerechoVertical"};
        for (int hand = 0; hand < A::kHands; ++hand) {
            const auto& v = values[hand];
            auto& w = written[hand];
            if (v.trigger != w.trigger) Input::SetAxis(kTrigger[hand], w.trigger = v.trigger);
            if (v.stick.x != w.stick.x) Input::SetAxis(kStickX[hand], w.stick.x = v.stick.x);
            if (v.stick.y != w.stick.y) Input::SetAxis(kStickY[hand], w.stick.y = v.stick.y);
            // The grip has no axis in Input; grip() reads it from here.
            w.grip = v.grip;
        }
        // Both hands share one button. With both pressed, letting go of one changes nothing; the
        // release is written when the second goes.
        const bool click = values[A::kLeft].click || values[A::kRight].click;
        if (click != clickWritten) Input::SetButton("clickEnTrackpad", clickWritten = click);
        const bool menu = values[A::kLeft].menu || values[A::kRight].menu;
        if (menu != menuWritten) Input::SetKey(Key::Escape, menuWritten = menu);
    }

    // A new World clears XR and Input: the headset, its hands and what they hold are written again.
    void Publish() {
        XR::SetEnabled(true);
        XR::SetDeviceModel(systemName);
        XR::SetUserPresence(state == State::Focused ? XR::kPresent : XR::kNotPresent);
        if (session != XR_NULL_HANDLE) RefreshProfiles();
        if (hapticAttached) XR::SetHapticOutput(this);
        // With the record zeroed, a trigger still held at 0.8 differs again and is written, while
        // values at zero are skipped, which matches a freshly cleared Input. Poses follow with the
        // next BeginFrame.
        written = {};
        clickWritten = menuWritten = false;
        WriteInputs();
    }

    // Out of focus the actions go inactive: let go of whatever the controllers held.
    void ReleaseInputs() {
        // Zeroing the values and writing the differences gives one release for each held control
        // and nothing for the rest.
        values = {};
        WriteInputs();
    }

    // Gives the two eyes to draw into, or an empty span when nothing should be drawn this frame.
    // The frame stays open in both cases and still has to be ended. The span points into a member,
    // so its contents last until a later frame fills them again.
    std::span<const XREyeView> AcquireViews() {
        if (!frameOpen || !shouldRender) return {};
        // A second call in the same frame returns the same eyes, since acquiring the swapchain
        // images again would break the acquire and release pairing.
        if (viewsAcquired) return eyes;
        auto locate = XrStruct<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
        locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        locate.displayTime = predictedTime;
        locate.space = appSpace;
        auto viewState = XrStruct<XrViewState>(XR_TYPE_VIEW_STATE);
        views.fill(XrStruct<XrView>(XR_TYPE_VIEW));
        std::uint32_t count = 0;
        // Orientation is required but position is not, so a headset that has lost its position can
        // still show a picture that follows head turns.
        if (!OpenXRResult::Check(xrLocateViews(session, &locate, &viewState, kViews, &count, views.data()),
                                 "xrLocateViews") ||
            count != kViews || !(viewState.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT))
            return {};
        for (int i = 0; i < kViews; ++i) {
            if (!swapchains[i].Acquire()) {
                // The first eye may already hold an image when the second fails. Release is called
                // on both, so it has to accept a swapchain with nothing acquired.
                for (auto& s : swapchains) s.Release();
                return {};
            }
            const XrView& view = views[i];
            XREyeView& eye = eyes[i];
            eye.framebuffer = swapchains[i].framebuffer();
            eye.width = swapchains[i].width();
            eye.height = swapchains[i].height();
            // The eye's pose seen from the head: head at (0, 1.6, 0) and left eye at (-0.032, 1.6,
            // 0), unrotated, give (-0.032, 0, 0).
            eye.eyeFromHead = Relative(head, ToGame(view.pose));
            // Signed angles in radians, with left and down normally negative. The four can all
            // differ, so the projection is in general not symmetric.
            eye.angleLeft = view.fov.angleLeft;
            eye.angleRight = view.fov.angleRight;
            eye.angleUp = view.fov.angleUp;
            eye.angleDown = view.fov.angleDown;
        }
        viewsAcquired = true;
        return eyes;
    }

    // Closes the frame with the drawn eyes, or with no layer when nothing was drawn or the caller
    // drops the frame. A begun frame has to be ended even then, or the runtime's frame loop
    // stalls.
    void EndFrame(bool withViews, float nearZ, float farZ) {
        if (!frameOpen) return;
        const bool drawn = withViews && viewsAcquired;
        // The runtime may use the images only after they are released, so this precedes
        // xrEndFrame, also for a frame that is dropped.
        for (auto& s : swapchains) s.Release();
        // Both arrays outlive the loop because the layer and its views keep pointers into them
        // until xrEndFrame returns.
        std::array<XrCompositionLayerProjectionView, kViews> projectionViews;
        std::array<XrCompositionLayerDepthInfoKHR, kViews> depthInfos;
        auto layer = XrStruct<XrCompositionLayerProjection>(XR_TYPE_COMPOSITION_LAYER_PROJECTION);
        const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<XrCompositionLayerBaseHeader*>(&layer)};
        if (drawn) {
            for (int i = 0; i < kViews; ++i) {
                XrCompositionLayerProjectionView& pv = projectionViews[i];
                pv = XrStruct<XrCompositionLayerProjectionView>(XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW);
                // The pose and angles go back exactly as the runtime gave them, not in game
                // coordinates, since it corrects the image for head movement from these values.
                pv.pose = views[i].pose;
                pv.fov = views[i].fov;
                pv.subImage.swapchain = swapchains[i].colour();
                pv.subImage.imageRect = {{0, 0}, {swapchains[i].width(), swapchains[i].height()}};
                pv.subImage.imageArrayIndex = 0;
                if (depthLayer) {
                    XrCompositionLayerDepthInfoKHR& d = depthInfos[i];
                    d = XrStruct<XrCompositionLayerDepthInfoKHR>(XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR);
                    d.subImage.swapchain = swapchains[i].depth();
                    d.subImage.imageRect = pv.subImage.imageRect;
                    d.subImage.imageArrayIndex = 0;
                    // The depth image uses the full range from 0 to 1; nearZ and farZ tell the
                    // runtime which distances those ends stand for.
                    d.minDepth = 0.0f;
                    d.maxDepth = 1.0f;
                    d.nearZ = nearZ;
                    d.farZ = farZ;
                    pv.next = &d;
                }
            }
            layer.space = appSpace;
            layer.viewCount = kViews;
            layer.views = projectionViews.data();
        }
        auto end = XrStruct<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
        end.displayTime = predictedTime;
        end.environmentBlendMode = blendMode;
        // Zero layers is a valid frame with nothing from the game to show.
        end.layerCount = drawn ? 1 : 0;
        end.layers = drawn ? layers : nullptr;
        const bool ended = OpenXRResult::Check(xrEndFrame(session, &end), "xrEndFrame");
        // Cleared even if xrEndFrame failed, so that the same frame is not ended twice.
        frameOpen = false;
        viewsAcquired = false;
        if (ended && drawn) ++framesSubmitted;
    }

    // Only asks. The runtime answers with STOPPING and then EXITING, which PollEvents picks up
    // over the next frames, so the game must keep calling BeginFrame. Without a running session it
    // does nothing.
    void RequestExit() {
        if (session != XR_NULL_HANDLE && running && state != State::Stopping && state != State::LossPending)
            OpenXRResult::Check(xrRequestExitSession(session), "xrRequestExitSession");
    }

    // -1 for nodes that are not hands; callers must test for it before indexing.
    int HandOf(XRNode node) const {
        return node == XRNode::LeftHand ? OpenXRActions::kLeft : node == XRNode::RightHand ? OpenXRActions::kRight : -1;
    }

    void Buffer(XRNode, unsigned, std::span<const std::uint8_t>) override {
        // OpenXR 1.0 has no sample buffers, and the hands say they take none, so XR never sends one here.
    }

    // The channel is ignored, as RefreshProfiles announces a single one.
    void Impulse(XRNode node, unsigned, float amplitude, float seconds) override {
        const int hand = HandOf(node);
        if (hand < 0 || session == XR_NULL_HANDLE) return;
        actions.Vibrate(session, hand, amplitude, seconds);
        if (owner.onHaptic) owner.onHaptic(node, amplitude, seconds);
    }

    void Stop(XRNode node) override {
        const int hand = HandOf(node);
        if (hand < 0 || session == XR_NULL_HANDLE) return;
        actions.StopVibration(session, hand);
        // Amplitude 0 and length 0 tell the listener that the vibration was stopped.
        if (owner.onHaptic) owner.onHaptic(node, 0.0f, 0.0f);
    }
};

OpenXRSession::OpenXRSession() : impl_(std::make_unique<Impl>(*this)) {}

// Runs while the Impl is still whole, because the runtime and XR may hold pointers to it until
// Shutdown has finished.
OpenXRSession::~OpenXRSession() { impl_->Shutdown(); }

std::unique_ptr<OpenXRSession> OpenXRSession::Open(const Options& options, std::string& why) {
    std::unique_ptr<OpenXRSession> session(new OpenXRSession());
    // Set before Impl::Open, which reads the application name from it. If that fails, returning
    // nullptr destroys the session and with it any instance made.
    session->impl_->options = options;
    if (!session->impl_->Open(why)) return nullptr;
    XR::SetEnabled(true);
    XR::SetDeviceModel(session->impl_->systemName);
    // The user counts as present once the session gets focus, which needs Start and frames first.
    XR::SetUserPresence(XR::kNotPresent);
    return session;
}

void OpenXRSession::Publish() { impl_->Publish(); }

const std::string& OpenXRSession::runtimeName() const { return impl_->runtimeName; }
const std::string& OpenXRSession::systemName() const { return impl_->systemName; }
bool OpenXRSession::offersEgl() const { return impl_->eglOffered; }
// Follows from having an instance, because Open refuses a runtime without the OpenGL extension.
bool OpenXRSession::offersXlib() const { return impl_->instance != XR_NULL_HANDLE; }
const OpenXRSession::Options& OpenXRSession::options() const { return impl_->options; }

bool OpenXRSession::Start(const XRGraphics& graphics, std::string& error) { return impl_->Start(graphics, error); }
void OpenXRSession::BeginFrame() { impl_->BeginFrame(); }
std::span<const XREyeView> OpenXRSession::AcquireViews() { return impl_->AcquireViews(); }
// Passing true still submits nothing if AcquireViews gave no eyes this frame.
void OpenXRSession::EndFrame(float nearZ, float farZ) { impl_->EndFrame(true, nearZ, farZ); }

OpenXRSession::State OpenXRSession::state() const { return impl_->state; }

const char* OpenXRSession::StateName(State state) {
    switch (state) {
        case State::Idle: return "idle";
        case State::Ready: return "ready";
        case State::Synchronized: return "synchronized";
        case State::Visible: return "visible";
        case State::Focused: return "focused";
        case State::Stopping: return "stopping";
        case State::LossPending: return "lossPending";
        case State::Exiting: return "exiting";
        // Listed instead of a default, so that a compiler can warn when a new state has no name
        // here.
        case State::Unknown: break;
    }
    return "unknown";
}

bool OpenXRSession::running() const { return impl_->running; }
bool OpenXRSession::exitRequested() const { return impl_->exitRequested; }
void OpenXRSession::RequestExit() { impl_->RequestExit(); }
long long OpenXRSession::framesSubmitted() const { return impl_->framesSubmitted; }
// In seconds; 0 until the first frame has been waited for.
double OpenXRSession::displayPeriod() const { return impl_->period; }

std::string OpenXRSession::boundProfile(XRNode hand) const {
    const int i = impl_->HandOf(hand);
    // The test keeps -1, for a node that is not a hand, from indexing the array.
    return i < 0 ? std::string() : impl_->profiles[i];
}

const char* OpenXRSession::referenceSpaceName() const { return impl_->stage ? "stage" : "localFloor"; }
bool OpenXRSession::submitsDepth() const { return impl_->depthLayer; }

float OpenXRSession::grip(XRNode hand) const {
    const int i = impl_->HandOf(hand);
    // Reads what was last written, so it falls to 0 with the other inputs when focus is lost.
    return i < 0 ? 0.0f : impl_->written[i].grip;
}

int OpenXRSession::validationMessages() const { return impl_->validationMessages; }

}  // namespace platform
