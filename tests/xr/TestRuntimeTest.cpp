// The test runtime through the real loader, with the core validation layer watching every call.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#define XR_USE_PLATFORM_EGL
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/JsonLines.h"
#include "support/PngFile.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Looks a GL or EGL function up by name and gives it the type the caller asks for. The bytes are
// copied instead of cast, and the assert guarantees that both pointers have the same size. A null
// result is passed on as null, so a caller that can do without the function has to test for it.
template <class F>
F Gl(const char* name) {
    auto p = eglGetProcAddress(name);
    F f;
    static_assert(sizeof f == sizeof p);
    std::memcpy(&f, &p, sizeof f);
    return f;
}

// One surfaceless GL 3.3 core context for the whole program.
struct GlContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    // Empty means the context is ready. SetUp compares it with the empty string before any test
    // body runs.
    std::string error;

    // The local static runs Create on the first call and keeps the outcome, good or bad. A failed
    // set-up is therefore not tried again, and each later test reports the same error.
    static GlContext& Get() {
        static GlContext c = Create();
        return c;
    }

    // Works down from display to API, config, context and finally making it current. Each step
    // needs the one before, so the first failure returns at once with its reason in error.
    static GlContext Create() {
        GlContext c;
        auto getPlatformDisplay = Gl<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
        if (!getPlatformDisplay) return c.Fail("no eglGetPlatformDisplayEXT");
        // The surfaceless platform needs no window system, so the tests can run on a machine
        // without a desktop.
        c.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, nullptr, nullptr)) return c.Fail("no EGL display");
        if (!eglBindAPI(EGL_OPENGL_API)) return c.Fail("no desktop GL in EGL");
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        // Finding no config is not an error here. A null config is passed on to eglCreateContext,
        // and if the driver won't make a context without one, the check after that call reports
        // it.
        if (!eglChooseConfig(c.display, wanted, &c.config, 1, &count) || count < 1) c.config = nullptr;
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        c.context = eglCreateContext(c.display, c.config, EGL_NO_CONTEXT, attributes);
        if (c.context == EGL_NO_CONTEXT) return c.Fail("no GL 3.3 core context");
        // Both surfaces are EGL_NO_SURFACE, so there is no default framebuffer to draw to. That is
        // why Clear attaches the swapchain texture to a framebuffer of its own.
        if (!eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context)) return c.Fail("eglMakeCurrent");
        return c;
    }

    // Returns a copy of the object with the reason filled in, so that Create can fail in a single
    // return statement.
    GlContext Fail(const char* why) {
        error = why;
        return *this;
    }
};

// The channels are ints although the picture stores bytes, so that a failed comparison prints 255
// and not a character.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// GoogleTest uses this to print both sides when an EXPECT_EQ on pixels fails.
std::ostream& operator<<(std::ostream& o, const Pixel& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// One pixel of a picture read back.
Pixel At(const game::testing::PngFile& png, int x, int y) {
    // Rows follow each other without padding, four bytes to a pixel. In a picture 64 wide, pixel
    // (63, 23) starts at byte (23 * 64 + 63) * 4 = 6140. The sum is done in size_t, and x and y
    // must lie inside the picture, as nothing checks them here.
    const std::uint8_t* p = &png.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(png.width) +
                                       static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::vector<json> ReadRecord(const std::string& path) { return game::testing::ReadJsonLines(path); }

// Takes the position first, though XrPosef holds the orientation first. Leaving out the quaternion
// gives the identity rotation (0, 0, 0, 1).
XrPosef Pose(float x, float y, float z, float qx = 0, float qy = 0, float qz = 0, float qw = 1) {
    return {{qx, qy, qz, qw}, {x, y, z}};
}

// Compares positions axis by axis, then rotations through the dot product of the two quaternions,
// which must both have unit length. The trace puts `what` into each failure message, since many
// calls share these lines.
void ExpectPose(const XrPosef& actual, const XrPosef& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-4);
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-4);
    EXPECT_NEAR(actual.position.z, expected.position.z, 1e-4);
    // q and -q are the same rotation.
    const float dot = actual.orientation.x * expected.orientation.x + actual.orientation.y * expected.orientation.y +
                      actual.orientation.z * expected.orientation.z + actual.orientation.w * expected.orientation.w;
    // The dot product is the cosine of half the angle between the rotations, so this is looser
    // than it looks: 0.9999 still allows about 1.6 degrees.
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4);
}

// WriteScript sends this size to the runtime as viewSize, and the swapchains and image rectangles
// use it too, so the two sides agree. The height is even, which gives Clear two halves of 24 rows.
constexpr int kWidth = 64, kHeight = 48;

// An app written the way the OpenXR book says, against the test runtime, with a messenger that keeps every warning.
class TestRuntime : public ::testing::Test {
protected:
    std::string dir;
    // Filled by OnMessage during a test. TearDown turns each entry into a failure, so a test
    // passes only if nothing was reported.
    std::vector<std::string> messages;
    // Session states in the order Poll received them, repeats included. The lifecycle test
    // compares the whole list.
    std::vector<XrSessionState> states;
    // The handles start as null, and TearDown uses that to tell which of them a test got as far as
    // creating.
    XrInstance instance = XR_NULL_HANDLE;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    XrSession session = XR_NULL_HANDLE;
    XrSpace stage = XR_NULL_HANDLE;
    XrDebugUtilsMessengerEXT messenger = XR_NULL_HANDLE;
    XrSwapchain color[2]{}, depth[2]{};
    // GL texture names for each eye, in the order the runtime listed them, so an acquired image
    // index can be used directly as the position here.
    std::vector<std::uint32_t> colorImages[2];
    XrActionSet actionSet = XR_NULL_HANDLE;
    XrAction trigger = XR_NULL_HANDLE, select = XR_NULL_HANDLE, grip = XR_NULL_HANDLE, buzz = XR_NULL_HANDLE;
    // Left is 0 and right is 1. CreateInstance fills them in and CreateActions passes both to
    // every action, so it has to run later.
    XrPath hands[2]{};
    bool interactionProfileChanged = false;
    // The predicted time of the latest Frame. Tests locate spaces at this time to see the poses
    // that belong to that frame.
    XrTime lastDisplayTime = 0;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their names, as in "Profiles/BoundProfile", which
        // would otherwise make nested directories.
        for (char& c : name)
            if (c == '/') c = '-';
        dir = std::string(VR_TEST_OUTPUT_DIR) + "/xr/" + name;
        // Emptying the directory keeps an earlier run's record, captures or validation log from
        // being read as this run's.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // GL context.
        ASSERT_EQ(GlContext::Get().error, "");
        ASSERT_TRUE(eglMakeCurrent(GlContext::Get().display, EGL_NO_SURFACE, EGL_NO_SURFACE, GlContext::Get().context));
        // The loader reads this variable to find its runtime, so it must be set before the first
        // xr call. Clearing the layer variable next keeps layers from the user's environment out
        // of the test.
        setenv("XR_RUNTIME_JSON", VR_TEST_XR_RUNTIME_JSON, 1);
        unsetenv("XR_ENABLE_API_LAYERS");
    }

    // Runs even when an ASSERT ended the test early, so each handle is checked before it is
    // destroyed. Children go before parents: swapchains, session, messenger, instance. The spaces
    // and the action set have no call of their own here, because OpenXR destroys child handles
    // together with their parent.
    void TearDown() override {
        if (session) {
            for (auto* sc : {&color[0], &color[1], &depth[0], &depth[1]})
                if (*sc) {
                    EXPECT_EQ(xrDestroySwapchain(*sc), XR_SUCCESS);
                }
            EXPECT_EQ(xrDestroySession(session), XR_SUCCESS);
        }
        if (messenger) {
            // This is an extension function, so it has to be looked up through the instance, while
            // that still exists.
            auto destroy = Proc<PFN_xrDestroyDebugUtilsMessengerEXT>("xrDestroyDebugUtilsMessengerEXT");
            EXPECT_EQ(destroy(messenger), XR_SUCCESS);
        }
        if (instance) {
            EXPECT_EQ(xrDestroyInstance(instance), XR_SUCCESS);
        }
        // Read only after the instance is gone, so that warnings raised by the destroy calls above
        // count as well.
        for (const auto& m : messages) ADD_FAILURE() << "debug utils: " << m;
        // Without the validation layer there may be no log at all. Opening it then fails, getline
        // returns false at once and no failure is added.
        std::ifstream log(ValidationLog());
        for (std::string line; std::getline(log, line);) ADD_FAILURE() << "validation layer: " << line;
        // The environment belongs to the whole process, so the variable is removed before the next
        // test, which may want another script.
        unsetenv("VRRUNNER_TEST_XR_SCRIPT");
    }

    std::string RecordPath() const { return dir + "/record.jsonl"; }
    std::string ValidationLog() const { return dir + "/validation.txt"; }

    // Adds the record path and view size that every test needs, saves the script and names it in
    // the environment. Tests call it before their first xr call. An empty {} arrives as a JSON
    // null, which the first operator[] turns into an object.
    void WriteScript(json script) {
        script["record"] = RecordPath();
        script["viewSize"] = {kWidth, kHeight};
        const std::string path = dir + "/script.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its path is published.
        std::ofstream(path) << script.dump(2);
        setenv("VRRUNNER_TEST_XR_SCRIPT", path.c_str(), 1);
    }

    // Looks up an extension function, which the loader does not export by name. Needs a live
    // instance. A failed lookup is recorded as a test failure and still returns null.
    template <class F>
    F Proc(const char* name) {
        PFN_xrVoidFunction f = nullptr;
        EXPECT_EQ(xrGetInstanceProcAddr(instance, name, &f), XR_SUCCESS) << name;
        return reinterpret_cast<F>(f);
    }

    // Static because OpenXR takes a plain C callback; the fixture comes back through `user`, set
    // from userData in CreateInstance. Null ids and texts become empty strings. Returning XR_FALSE
    // tells the caller not to abort the call that caused the message.
    static XRAPI_ATTR XrBool32 XRAPI_CALL OnMessage(XrDebugUtilsMessageSeverityFlagsEXT,
                                                     XrDebugUtilsMessageTypeFlagsEXT,
                                                     const XrDebugUtilsMessengerCallbackDataEXT* data, void* user) {
        static_cast<TestRuntime*>(user)->messages.push_back(std::string(data->messageId ? data->messageId : "") +
                                                            ": " + (data->message ? data->message : ""));
        return XR_FALSE;
    }

    // Debian's core validation layer was built without EGL and refuses XrGraphicsBindingEGLMNDX in xrCreateSession,
    // so headless sessions run without it; hello_xr's check runs the layer over a GLX session.
    void CreateInstance(bool validationLayer = false) {
        // Always handed over, but it takes effect only when the layer count below is 1.
        const char* layers[] = {"XR_APILAYER_LUNARG_core_validation"};
        // The runtime must offer every extension in this list or xrCreateInstance fails. The test
        // that switches two of them off in its script therefore builds its own instance.
        const char* extensions[] = {XR_EXT_DEBUG_UTILS_EXTENSION_NAME, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME,
                                    XR_MNDX_EGL_ENABLE_EXTENSION_NAME, XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME};
        XrDebugUtilsMessengerCreateInfoEXT mi{XR_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
        // Info and verbose messages are left out, because whatever arrives here ends up as a test
        // failure.
        mi.messageSeverities = XR_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | XR_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
        mi.messageTypes = XR_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | XR_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                          XR_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT | XR_DEBUG_UTILS_MESSAGE_TYPE_CONFORMANCE_BIT_EXT;
        mi.userCallback = &OnMessage;
        mi.userData = this;
        XrInstanceCreateInfo ci{XR_TYPE_INSTANCE_CREATE_INFO};
        // Chained here too, the messenger also hears what happens inside xrCreateInstance.
        ci.next = &mi;
        std::snprintf(ci.applicationInfo.applicationName, XR_MAX_APPLICATION_NAME_SIZE, "xr_tests");
        ci.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
        ci.enabledApiLayerCount = validationLayer ? 1 : 0;
        ci.enabledApiLayerNames = layers;
        // Must match the number of entries in `extensions`; nothing derives it from the array.
        ci.enabledExtensionCount = 4;
        ci.enabledExtensionNames = extensions;
        // This build of the layer reports to its own text file, not to debug messengers; TearDown reads it.
        setenv("XR_CORE_VALIDATION_EXPORT_TYPE", "text", 1);
        setenv("XR_CORE_VALIDATION_FILE_NAME", ValidationLog().c_str(), 1);
        // The log variables have to be set before this call, since the layer is loaded inside it.
        // The ASSERTs here only leave this helper, not the test that called it, so after a failure
        // the first message is the one to read.
        ASSERT_EQ(xrCreateInstance(&ci, &instance), XR_SUCCESS);
        // The chained create info covers only the creation and destruction of the instance. This
        // second messenger, with the same settings, hears the calls in between.
        auto create = Proc<PFN_xrCreateDebugUtilsMessengerEXT>("xrCreateDebugUtilsMessengerEXT");
        ASSERT_EQ(create(instance, &mi, &messenger), XR_SUCCESS);
        XrSystemGetInfo si{XR_TYPE_SYSTEM_GET_INFO};
        si.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
        ASSERT_EQ(xrGetSystem(instance, &si, &system), XR_SUCCESS);
        ASSERT_EQ(xrStringToPath(instance, "/user/hand/left", &hands[0]), XR_SUCCESS);
        ASSERT_EQ(xrStringToPath(instance, "/user/hand/right", &hands[1]), XR_SUCCESS);
    }

    // Turns a string into its path id. Within one instance the same string gives the same id, so
    // tests can compare ids with ==. It uses EXPECT because ASSERT works only in functions that
    // return void.
    XrPath P(const char* path) {
        XrPath p = XR_NULL_PATH;
        EXPECT_EQ(xrStringToPath(instance, path, &p), XR_SUCCESS) << path;
        return p;
    }

    // Makes one action of each kind the tests use: float, boolean, pose and vibration. Needs the
    // instance and the hand paths from CreateInstance.
    void CreateActions() {
        XrActionSetCreateInfo si{XR_TYPE_ACTION_SET_CREATE_INFO};
        std::snprintf(si.actionSetName, sizeof si.actionSetName, "gameplay");
        std::snprintf(si.localizedActionSetName, sizeof si.localizedActionSetName, "Gameplay");
        ASSERT_EQ(xrCreateActionSet(instance, &si, &actionSet), XR_SUCCESS);
        auto make = [&](XrAction& a, const char* name, XrActionType type) {
            XrActionCreateInfo ai{XR_TYPE_ACTION_CREATE_INFO};
            std::snprintf(ai.actionName, sizeof ai.actionName, "%s", name);
            std::snprintf(ai.localizedActionName, sizeof ai.localizedActionName, "%s", name);
            ai.actionType = type;
            // Each action is declared for both hands, so its state can be asked for one hand at a
            // time, or for both with XR_NULL_PATH.
            ai.countSubactionPaths = 2;
            ai.subactionPaths = hands;
            ASSERT_EQ(xrCreateAction(actionSet, &ai, &a), XR_SUCCESS);
        };
        make(trigger, "trigger", XR_ACTION_TYPE_FLOAT_INPUT);
        make(select, "select", XR_ACTION_TYPE_BOOLEAN_INPUT);
        make(grip, "grip", XR_ACTION_TYPE_POSE_INPUT);
        make(buzz, "buzz", XR_ACTION_TYPE_VIBRATION_OUTPUT);
    }

    // Returns the runtime's answer unchecked, so that the same helper serves tests that expect a
    // refusal. The paths still go through P, so they must be well formed even when the profile
    // does not have them.
    XrResult Suggest(const char* profile, std::vector<std::pair<XrAction, const char*>> bindings) {
        std::vector<XrActionSuggestedBinding> list;
        for (const auto& [action, path] : bindings) list.push_back({action, P(path)});
        XrInteractionProfileSuggestedBinding sb{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
        sb.interactionProfile = P(profile);
        sb.countSuggestedBindings = static_cast<std::uint32_t>(list.size());
        // The pointer is taken only after the last push_back, because growing the vector could
        // move its storage.
        sb.suggestedBindings = list.data();
        return xrSuggestInteractionProfileBindings(instance, &sb);
    }

    // The order of the two calls matters: when the scripted profile was not suggested,
    // BoundProfile expects the one suggested first, simple_controller. That profile gets no
    // trigger binding and only a right-hand grip, which is what the test's expectations tell
    // apart.
    void SuggestTouchAndSimple() {
        ASSERT_EQ(Suggest("/interaction_profiles/khr/simple_controller",
                          {{select, "/user/hand/right/input/select/click"}, {grip, "/user/hand/right/input/grip/pose"},
                           {buzz, "/user/hand/right/output/haptic"}}),
                  XR_SUCCESS);
        // The grip is bound for both hands here, against one for the simple controller, so this
        // profile has two grip sources.
        ASSERT_EQ(Suggest("/interaction_profiles/oculus/touch_controller",
                          {{trigger, "/user/hand/right/input/trigger/value"},
                           {trigger, "/user/hand/left/input/trigger/value"},
                           {select, "/user/hand/right/input/a/click"},
                           {grip, "/user/hand/left/input/grip/pose"},
                           {grip, "/user/hand/right/input/grip/pose"},
                           {buzz, "/user/hand/right/output/haptic"}}),
                  XR_SUCCESS);
    }

    // Must come after all suggestions and needs a session. Once it has succeeded, further
    // suggestions are refused, as RefusesCallsOutOfOrder checks.
    void Attach() {
        XrSessionActionSetsAttachInfo ai{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
        ai.countActionSets = 1;
        ai.actionSets = &actionSet;
        ASSERT_EQ(xrAttachSessionActionSets(session, &ai), XR_SUCCESS);
    }

    void CreateSession() {
        XrGraphicsRequirementsOpenGLKHR req{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
        auto requirements = Proc<PFN_xrGetOpenGLGraphicsRequirementsKHR>("xrGetOpenGLGraphicsRequirementsKHR");
        // Not just a query: the runtime refuses xrCreateSession until this has been called for the
        // instance.
        ASSERT_EQ(requirements(instance, system, &req), XR_SUCCESS);
        EXPECT_LE(req.minApiVersionSupported, XR_MAKE_VERSION(3, 3, 0));
        // Hands the runtime the shared GL context that SetUp made current on this thread, so the
        // runtime's textures can be used by Clear directly.
        XrGraphicsBindingEGLMNDX binding{XR_TYPE_GRAPHICS_BINDING_EGL_MNDX};
        binding.getProcAddress = &eglGetProcAddress;
        binding.display = GlContext::Get().display;
        binding.config = GlContext::Get().config;
        binding.context = GlContext::Get().context;
        XrSessionCreateInfo ci{XR_TYPE_SESSION_CREATE_INFO};
        ci.next = &binding;
        ci.systemId = system;
        ASSERT_EQ(xrCreateSession(instance, &ci, &session), XR_SUCCESS);
        XrReferenceSpaceCreateInfo ri{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
        ri.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_STAGE;
        // With no offset, poses located in this space can be compared directly with the numbers in
        // the script.
        ri.poseInReferenceSpace = Pose(0, 0, 0);
        ASSERT_EQ(xrCreateReferenceSpace(session, &ri, &stage), XR_SUCCESS);
    }

    // Makes one colour and one depth swapchain for each eye, at the size given in the script. Only
    // the colour textures are listed, because the tests do not draw into the depth images.
    void CreateSwapchains() {
        for (int eye = 0; eye < 2; ++eye) {
            XrSwapchainCreateInfo ci{XR_TYPE_SWAPCHAIN_CREATE_INFO};
            ci.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
            ci.format = GL_RGBA8;
            ci.sampleCount = 1;
            ci.width = kWidth;
            ci.height = kHeight;
            ci.faceCount = ci.arraySize = ci.mipCount = 1;
            ASSERT_EQ(xrCreateSwapchain(session, &ci, &color[eye]), XR_SUCCESS);
            // The same create info is used again: size and counts stay, only usage and format
            // change.
            ci.usageFlags = XR_SWAPCHAIN_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
            ci.format = GL_DEPTH_COMPONENT24;
            ASSERT_EQ(xrCreateSwapchain(session, &ci, &depth[eye]), XR_SUCCESS);
            std::uint32_t n = 0;
            // The usual two calls: capacity 0 asks for the count, the second call fills the array.
            // Each element needs its type set beforehand, which the vector's fill value does.
            ASSERT_EQ(xrEnumerateSwapchainImages(color[eye], 0, &n, nullptr), XR_SUCCESS);
            std::vector<XrSwapchainImageOpenGLKHR> images(n, {XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
            ASSERT_EQ(xrEnumerateSwapchainImages(color[eye], n, &n,
                                                 reinterpret_cast<XrSwapchainImageBaseHeader*>(images.data())),
                      XR_SUCCESS);
            for (const auto& image : images) colorImages[eye].push_back(image.image);
        }
    }

    // Drains the event queue until xrPollEvent returns something other than XR_SUCCESS, keeping
    // states and noting a profile change. Other events are dropped.
    void Poll() {
        XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
        while (xrPollEvent(instance, &event) == XR_SUCCESS) {
            if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED)
                states.push_back(reinterpret_cast<XrEventDataSessionStateChanged&>(event).state);
            if (event.type == XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED) interactionProfileChanged = true;
            // The call overwrote the buffer, type included. The type has to be put back before the
            // next poll, which expects an empty event buffer.
            event = {XR_TYPE_EVENT_DATA_BUFFER};
        }
    }

    // The state as of the last Poll, not the runtime's state at this moment.
    XrSessionState State() const { return states.empty() ? XR_SESSION_STATE_UNKNOWN : states.back(); }

    // Polls first, because the session becomes READY only through events the app has picked up.
    // Call it once, after CreateSession.
    void Begin() {
        Poll();
        ASSERT_EQ(State(), XR_SESSION_STATE_READY);
        XrSessionBeginInfo bi{XR_TYPE_SESSION_BEGIN_INFO};
        bi.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        ASSERT_EQ(xrBeginSession(session, &bi), XR_SUCCESS);
    }

    // Clears both halves of each eye's colour image: `bottom` below, `top` above (GL rows).
    void Clear(std::uint32_t texture, const float bottom[4], const float top[4]) {
        // Looked up on the first call and kept, which works because the whole program shares one
        // GL context.
        static auto genFramebuffers = Gl<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        static auto bindFramebuffer = Gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        static auto framebufferTexture2D = Gl<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
        static auto deleteFramebuffers = Gl<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        static auto clearColor = Gl<decltype(&glClearColor)>("glClearColor");
        static auto clear = Gl<decltype(&glClear)>("glClear");
        static auto scissor = Gl<decltype(&glScissor)>("glScissor");
        static auto enable = Gl<decltype(&glEnable)>("glEnable");
        static auto disable = Gl<decltype(&glDisable)>("glDisable");
        static auto viewport = Gl<decltype(&glViewport)>("glViewport");
        static auto finish = Gl<decltype(&glFinish)>("glFinish");
        GLuint fb = 0;
        genFramebuffers(1, &fb);
        bindFramebuffer(GL_FRAMEBUFFER, fb);
        // The texture is attached straight to the framebuffer and is not bound to GL_TEXTURE_2D,
        // so the capture test can check that binding without this function disturbing it.
        framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        viewport(0, 0, kWidth, kHeight);
        clearColor(bottom[0], bottom[1], bottom[2], bottom[3]);
        clear(GL_COLOR_BUFFER_BIT);
        enable(GL_SCISSOR_TEST);
        // The first clear painted the whole image. This limits the second to the upper half:
        // glClear obeys the scissor box, and GL counts rows from the bottom, so rows 24 to 47 take
        // the `top` colour.
        scissor(0, kHeight / 2, kWidth, kHeight - kHeight / 2);
        clearColor(top[0], top[1], top[2], top[3]);
        clear(GL_COLOR_BUFFER_BIT);
        // Left on, the scissor box would also limit the first clear of the next image, and its
        // lower half would keep old content.
        disable(GL_SCISSOR_TEST);
        bindFramebuffer(GL_FRAMEBUFFER, 0);
        deleteFramebuffers(1, &fb);
        // Waits until the clears are done, so the image is complete before Frame releases it to
        // the runtime.
        finish();
    }

    // One frame as an app runs it; draws (clears) when the runtime says to render.
    void Frame(const float bottom[4] = nullptr, const float top[4] = nullptr) {
        XrFrameState fs{XR_TYPE_FRAME_STATE};
        ASSERT_EQ(xrWaitFrame(session, nullptr, &fs), XR_SUCCESS);
        ASSERT_EQ(xrBeginFrame(session, nullptr), XR_SUCCESS);
        lastDisplayTime = fs.predictedDisplayTime;
        // These structs and the layer are declared outside the if below, because ei points to them
        // until xrEndFrame has read them.
        XrCompositionLayerProjectionView views[2]{{XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW},
                                                   {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW}};
        XrCompositionLayerDepthInfoKHR depths[2]{{XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR},
                                                 {XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR}};
        XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
        const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<XrCompositionLayerBaseHeader*>(&layer)};
        XrFrameEndInfo ei{XR_TYPE_FRAME_END_INFO};
        ei.displayTime = fs.predictedDisplayTime;
        ei.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
        // When this is false the layer count stays 0, but the frame is still ended; each begun
        // frame needs its end.
        if (fs.shouldRender) {
            XrViewLocateInfo li{XR_TYPE_VIEW_LOCATE_INFO};
            li.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
            // Views are located for the moment the frame will be shown, and the same poses go back
            // with the layer below.
            li.displayTime = fs.predictedDisplayTime;
            li.space = stage;
            XrViewState vs{XR_TYPE_VIEW_STATE};
            XrView located[2]{{XR_TYPE_VIEW}, {XR_TYPE_VIEW}};
            std::uint32_t n = 0;
            ASSERT_EQ(xrLocateViews(session, &li, &vs, 2, &n, located), XR_SUCCESS);
            for (int eye = 0; eye < 2; ++eye) {
                // Both images go through acquire, wait and release even when nothing is drawn,
                // because a layer is refused if its swapchain has not released an image.
                for (XrSwapchain sc : {color[eye], depth[eye]}) {
                    std::uint32_t index = 0;
                    ASSERT_EQ(xrAcquireSwapchainImage(sc, nullptr, &index), XR_SUCCESS);
                    XrSwapchainImageWaitInfo wi{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
                    wi.timeout = XR_INFINITE_DURATION;
                    ASSERT_EQ(xrWaitSwapchainImage(sc, &wi), XR_SUCCESS);
                    // `bottom` and `top` hold eight floats, RGBA for the left eye and then for the
                    // right, so eye 1 starts at element 4. Passing `bottom` means passing `top` as
                    // well.
                    if (sc == color[eye] && bottom) Clear(colorImages[eye][index], bottom + 4 * eye, top + 4 * eye);
                    ASSERT_EQ(xrReleaseSwapchainImage(sc, nullptr), XR_SUCCESS);
                }
                views[eye].pose = located[eye].pose;
                views[eye].fov = located[eye].fov;
                views[eye].subImage = {color[eye], {{0, 0}, {kWidth, kHeight}}, 0};
                depths[eye].subImage = {depth[eye], {{0, 0}, {kWidth, kHeight}}, 0};
                depths[eye].minDepth = 0.0f;
                depths[eye].maxDepth = 1.0f;
                // The lifecycle test looks for these two distances, 0.05 and 300, in the runtime's
                // record.
                depths[eye].nearZ = 0.05f;
                depths[eye].farZ = 300.0f;
                views[eye].next = &depths[eye];
            }
            layer.space = stage;
            layer.viewCount = 2;
            layer.views = views;
            ei.layerCount = 1;
            ei.layers = layers;
        }
        ASSERT_EQ(xrEndFrame(session, &ei), XR_SUCCESS);
        // Picks up any state change this frame caused, so State() is up to date when Frame
        // returns.
        Poll();
    }

    // Action values change only here; the getters keep returning the snapshot from the last sync.
    // An unfocused session answers with a different success code, so this ASSERT also requires the
    // session to be FOCUSED.
    void Sync() {
        XrActiveActionSet active{actionSet, XR_NULL_PATH};
        XrActionsSyncInfo si{XR_TYPE_ACTIONS_SYNC_INFO};
        si.countActiveActionSets = 1;
        si.activeActionSets = &active;
        ASSERT_EQ(xrSyncActions(session, &si), XR_SUCCESS);
    }

    // Reads one float action for one hand, or for both together when `sub` is XR_NULL_PATH. It
    // sees what the last Sync stored, so call Sync first.
    XrActionStateFloat Float(XrAction a, XrPath sub) {
        XrActionStateGetInfo gi{XR_TYPE_ACTION_STATE_GET_INFO};
        gi.action = a;
        gi.subactionPath = sub;
        XrActionStateFloat s{XR_TYPE_ACTION_STATE_FLOAT};
        EXPECT_EQ(xrGetActionStateFloat(session, &gi, &s), XR_SUCCESS);
        return s;
    }

    // A session through to FOCUSED, with actions attached.
    void StartFocused() {
        // The order is fixed: actions need the hand paths, suggestions must come before Attach,
        // Attach needs the session, and Begin needs the events that session creation queued.
        CreateInstance();
        CreateActions();
        SuggestTouchAndSimple();
        CreateSession();
        Attach();
        CreateSwapchains();
        Begin();
        // SYNCHRONIZED, VISIBLE and FOCUSED still lie ahead after READY, so three frames are
        // allowed. The limit makes a stuck runtime fail the check below instead of looping
        // forever.
        for (int i = 0; i < 3 && State() != XR_SESSION_STATE_FOCUSED; ++i) Frame();
        ASSERT_EQ(State(), XR_SESSION_STATE_FOCUSED);
    }
};

TEST_F(TestRuntime, RunsTheSessionLifecycleAndRecordsIt) {
    WriteScript({{"keys", {{{"t", 0.5}, {"event", "exit"}}}}});
    StartFocused();
    // The script's exit arrives after 0.5 s of predicted time; the app keeps submitting until it sees STOPPING.
    int frames = 0;
    // The limit of 200 frames ends the loop if the exit event does not come; the ASSERT below then
    // fails.
    while (State() != XR_SESSION_STATE_STOPPING && frames < 200) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(State(), XR_SESSION_STATE_STOPPING);
    // Half a second at 72 frames per second is 36. The margin of 3 allows for the predicted time
    // already spent on StartFocused's frames.
    EXPECT_NEAR(frames, 0.5 * 72, 3);
    ASSERT_EQ(xrEndSession(session), XR_SUCCESS);
    // Ending the session queues the last two states, IDLE and EXITING, and only a poll brings them
    // into the list.
    Poll();
    const std::vector<XrSessionState> expected = {
        XR_SESSION_STATE_IDLE,    XR_SESSION_STATE_READY,        XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE,
        XR_SESSION_STATE_FOCUSED, XR_SESSION_STATE_VISIBLE,      XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_STOPPING,
        XR_SESSION_STATE_IDLE,    XR_SESSION_STATE_EXITING};
    EXPECT_EQ(states, expected);

    std::vector<std::string> recordedStates;
    int projectionFrames = 0;
    for (const auto& line : ReadRecord(RecordPath())) {
        if (line["type"] == "state") recordedStates.push_back(line["state"]);
        // Frames ended without a layer are skipped; the session submits those before it is told to
        // render.
        if (line["type"] != "frame" || line["layers"].empty()) continue;
        ++projectionFrames;
        const auto& layer = line["layers"][0];
        EXPECT_EQ(layer["type"], "projection");
        EXPECT_EQ(layer["space"], "STAGE");
        ASSERT_EQ(layer["views"].size(), 2u);
        for (const auto& view : layer["views"]) {
            EXPECT_EQ(view["width"], kWidth);
            EXPECT_EQ(view["height"], kHeight);
            EXPECT_EQ(view["depth"], true);
            EXPECT_NEAR(view["nearZ"].get<double>(), 0.05, 1e-6);
            EXPECT_NEAR(view["farZ"].get<double>(), 300.0, 1e-3);
        }
        // Eyes sit ipd/2 either side of the default head at 1.6 m.
        EXPECT_NEAR(layer["views"][0]["p"][0].get<double>(), -0.032, 1e-5);
        EXPECT_NEAR(layer["views"][1]["p"][0].get<double>(), 0.032, 1e-5);
        EXPECT_NEAR(layer["views"][0]["p"][1].get<double>(), 1.6, 1e-5);
    }
    const std::vector<std::string> names = {"IDLE",    "READY",        "SYNCHRONIZED", "VISIBLE", "FOCUSED",
                                            "VISIBLE", "SYNCHRONIZED", "STOPPING",     "IDLE",    "EXITING"};
    // The same sequence as above, this time from the runtime's own record, so what the app heard
    // and what the runtime wrote must agree.
    EXPECT_EQ(recordedStates, names);
    // At least, not exactly: StartFocused may already have submitted a rendered frame that
    // `frames` does not count.
    EXPECT_GE(projectionFrames, frames);
}

TEST_F(TestRuntime, ScriptedInputsReachActionsSpacesAndViews) {
    // The quaternion holds the sine and cosine of half the angle: sin 22.5° = 0.3827 in y and cos
    // 22.5° = 0.9239 in w.
    const XrPosef head = Pose(0.1f, 1.7f, -0.2f, 0, 0.38268343f, 0, 0.92387953f);  // 45 degrees about +y
    // The second key does not mention the head, and the test later expects the head pose of the
    // first key, so a key leaves alone what it does not name.
    WriteScript({{"keys",
                  {{{"t", 0.0},
                    {"head", {{"p", {0.1, 1.7, -0.2}}, {"q", {0, 0.38268343, 0, 0.92387953}}}},
                    {"inputs", {{"/user/hand/right/input/trigger/value", 0.25}}}},
                   {{"t", 0.2},
                    {"right", {{"grip", {{"p", {0.3, 1.1, -0.5}}, {"q", {0.70710678, 0, 0, 0.70710678}}}}}},
                    {"inputs", {{"/user/hand/right/input/trigger/value", 1.0}, {"/user/hand/right/input/a/click", 1}}}}}}});
    StartFocused();
    EXPECT_TRUE(interactionProfileChanged);
    XrInteractionProfileState profile{XR_TYPE_INTERACTION_PROFILE_STATE};
    ASSERT_EQ(xrGetCurrentInteractionProfile(session, hands[1], &profile), XR_SUCCESS);
    EXPECT_EQ(profile.interactionProfile, P("/interaction_profiles/oculus/touch_controller"));

    Sync();
    // Only the few frames of StartFocused have passed, well short of the key at 0.2 s, so the
    // first key's value is still expected.
    XrActionStateFloat early = Float(trigger, hands[1]);
    EXPECT_TRUE(early.isActive);
    EXPECT_FLOAT_EQ(early.currentState, 0.25f);
    // The left trigger is bound but not scripted: it must read 0 and still count as active.
    EXPECT_FLOAT_EQ(Float(trigger, hands[0]).currentState, 0.0f);
    EXPECT_TRUE(Float(trigger, hands[0]).isActive);

    // The second key is due after about 0.2 * 72 = 14.4 frames, so 60 leaves ample room. Sync
    // follows each Frame because Float sees only synced values.
    for (int i = 0; i < 60 && Float(trigger, hands[1]).currentState < 1.0f; ++i) {
        Frame();
        Sync();
    }
    const XrActionStateFloat late = Float(trigger, XR_NULL_PATH);
    EXPECT_FLOAT_EQ(late.currentState, 1.0f);
    // Holds because the loop stops at the very sync that first read 1.0. One more Sync here would
    // clear the flag.
    EXPECT_TRUE(late.changedSinceLastSync);
    XrActionStateGetInfo gi{XR_TYPE_ACTION_STATE_GET_INFO};
    gi.action = select;
    XrActionStateBoolean pressed{XR_TYPE_ACTION_STATE_BOOLEAN};
    ASSERT_EQ(xrGetActionStateBoolean(session, &gi, &pressed), XR_SUCCESS);
    EXPECT_TRUE(pressed.isActive);
    EXPECT_TRUE(pressed.currentState);

    // The action space carries its own offset: 10 cm along the grip's local -z.
    XrActionSpaceCreateInfo ai{XR_TYPE_ACTION_SPACE_CREATE_INFO};
    ai.action = grip;
    ai.subactionPath = hands[1];
    ai.poseInActionSpace = Pose(0, 0, -0.1f);
    XrSpace gripSpace = XR_NULL_HANDLE;
    ASSERT_EQ(xrCreateActionSpace(session, &ai, &gripSpace), XR_SUCCESS);
    XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
    // The scripted rotation turns the 0.1 offset upwards, so the expected height is the grip's 1.1
    // plus 0.1, or 1.2; x and z stay as scripted.
    ASSERT_EQ(xrLocateSpace(gripSpace, stage, lastDisplayTime, &location), XR_SUCCESS);
    EXPECT_EQ(location.locationFlags & XR_SPACE_LOCATION_POSITION_TRACKED_BIT, XR_SPACE_LOCATION_POSITION_TRACKED_BIT);
    // Rotating -z by 90 degrees about +x gives +y.
    ExpectPose(location.pose, Pose(0.3f, 1.2f, -0.5f, 0.70710678f, 0, 0, 0.70710678f), "grip with offset in stage");

    // Relative to VIEW, the same grip is seen from the head.
    XrReferenceSpaceCreateInfo ri{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    ri.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
    ri.poseInReferenceSpace = Pose(0, 0, 0);
    XrSpace view = XR_NULL_HANDLE;
    ASSERT_EQ(xrCreateReferenceSpace(session, &ri, &view), XR_SUCCESS);
    // VIEW space moves with the head, so its pose in the stage must be the scripted head pose
    // itself.
    ASSERT_EQ(xrLocateSpace(view, stage, lastDisplayTime, &location), XR_SUCCESS);
    ExpectPose(location.pose, head, "view in stage");

    XrViewLocateInfo li{XR_TYPE_VIEW_LOCATE_INFO};
    li.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    li.displayTime = lastDisplayTime;
    // Located in VIEW space the eyes lose the head's position and turn, leaving just half the eye
    // distance, 0.032, to each side.
    li.space = view;
    XrViewState vs{XR_TYPE_VIEW_STATE};
    XrView views[2]{{XR_TYPE_VIEW}, {XR_TYPE_VIEW}};
    std::uint32_t n = 0;
    ASSERT_EQ(xrLocateViews(session, &li, &vs, 2, &n, views), XR_SUCCESS);
    ExpectPose(views[0].pose, Pose(-0.032f, 0, 0), "left eye in view");
    ExpectPose(views[1].pose, Pose(0.032f, 0, 0), "right eye in view");
    EXPECT_FLOAT_EQ(views[1].fov.angleRight, 0.96f);

    XrHapticActionInfo hi{XR_TYPE_HAPTIC_ACTION_INFO};
    hi.action = buzz;
    hi.subactionPath = hands[1];
    XrHapticVibration vib{XR_TYPE_HAPTIC_VIBRATION};
    vib.amplitude = 0.75f;
    // Durations are in nanoseconds: 40,000,000 ns is the 0.04 s expected in the record, which is
    // in seconds.
    vib.duration = 40'000'000;
    vib.frequency = XR_FREQUENCY_UNSPECIFIED;
    ASSERT_EQ(xrApplyHapticFeedback(session, &hi, reinterpret_cast<XrHapticBaseHeader*>(&vib)), XR_SUCCESS);
    ASSERT_EQ(xrStopHapticFeedback(session, &hi), XR_SUCCESS);
    EXPECT_EQ(xrDestroySpace(gripSpace), XR_SUCCESS);
    EXPECT_EQ(xrDestroySpace(view), XR_SUCCESS);

    std::vector<json> haptics;
    for (const auto& line : ReadRecord(RecordPath()))
        if (line["type"] == "haptic" || line["type"] == "hapticStop") haptics.push_back(line);
    ASSERT_EQ(haptics.size(), 2u);
    EXPECT_EQ(haptics[0]["hand"], "right");
    EXPECT_NEAR(haptics[0]["amplitude"].get<double>(), 0.75, 1e-6);
    EXPECT_NEAR(haptics[0]["duration"].get<double>(), 0.04, 1e-9);
    EXPECT_EQ(haptics[1]["type"], "hapticStop");
    EXPECT_EQ(haptics[1]["hand"], "right");
    // The loop above ran until the second key took effect, so the recorded time cannot be before
    // 0.2 s.
    EXPECT_GE(haptics[1]["time"].get<double>(), 0.2);
}

struct ProfileCase {
    const char* name;
    // The profile the script asks for. It may be one that was not suggested, or empty for no
    // controller.
    const char* scriptProfile;
    const char* bound;  // "" = none
};

// GoogleTest finds this by the argument's namespace and prints the case's name instead of its raw
// bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class BoundProfile : public TestRuntime, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(BoundProfile, FollowsTheScriptElseTheFirstSuggestion) {
    WriteScript({{"profile", GetParam().scriptProfile}});
    StartFocused();
    XrInteractionProfileState profile{XR_TYPE_INTERACTION_PROFILE_STATE};
    // Asks about the left hand, though the simple_controller bindings name only the right; the
    // profile is expected for the left hand all the same.
    ASSERT_EQ(xrGetCurrentInteractionProfile(session, hands[0], &profile), XR_SUCCESS);
    const std::string bound = GetParam().bound;
    // The empty case is split off first, so P is not called with an empty string, which is no
    // valid path.
    EXPECT_EQ(profile.interactionProfile, bound.empty() ? XR_NULL_PATH : P(GetParam().bound));
    EXPECT_EQ(interactionProfileChanged, !bound.empty());
    Sync();
    // The simple controller has no trigger: the float action has nothing to read there.
    const bool touch = bound == "/interaction_profiles/oculus/touch_controller";
    EXPECT_EQ(Float(trigger, hands[1]).isActive, touch);
    XrBoundSourcesForActionEnumerateInfo ei{XR_TYPE_BOUND_SOURCES_FOR_ACTION_ENUMERATE_INFO};
    ei.action = grip;
    std::uint32_t n = 0;
    ASSERT_EQ(xrEnumerateBoundSourcesForAction(session, &ei, 0, &n, nullptr), XR_SUCCESS);
    // Follows the grip bindings of SuggestTouchAndSimple: touch binds both hands, the simple
    // controller only the right, and without a profile nothing is bound.
    EXPECT_EQ(n, bound.empty() ? 0u : touch ? 2u : 1u);
}

// "NotSuggested" scripts a profile the fixture does not suggest, so the first suggestion is
// expected instead. The lambda supplies the test names, which SetUp also uses for the output
// directories, so they must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Profiles, BoundProfile,
    ::testing::Values(ProfileCase{"ScriptedAndSuggested", "/interaction_profiles/oculus/touch_controller",
                                  "/interaction_profiles/oculus/touch_controller"},
                      ProfileCase{"NotSuggested", "/interaction_profiles/valve/index_controller",
                                  "/interaction_profiles/khr/simple_controller"},
                      ProfileCase{"NoController", "", ""}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

TEST_F(TestRuntime, CapturesTheSubmittedImagesTopRowFirst) {
    WriteScript({{"capture", {{"frames", {1}}, {"dir", dir}}}});
    StartFocused();
    static auto getIntegerv = Gl<decltype(&glGetIntegerv)>("glGetIntegerv");
    static auto genTextures = Gl<decltype(&glGenTextures)>("glGenTextures");
    static auto bindTexture = Gl<decltype(&glBindTexture)>("glBindTexture");
    static auto deleteTextures = Gl<decltype(&glDeleteTextures)>("glDeleteTextures");
    // A texture of the test's own stays bound while the frames are submitted, so the check
    // afterwards can tell whether the runtime put the binding back after reading the images.
    GLuint mine = 0;
    genTextures(1, &mine);
    bindTexture(GL_TEXTURE_2D, mine);
    // Left eye: red below, green above. Right eye: blue below, white above.
    const float bottom[8] = {1, 0, 0, 1, 0, 0, 1, 1};
    const float top[8] = {0, 1, 0, 1, 1, 1, 1, 1};
    const float grey[8] = {0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1};
    // StartFocused submitted no projection layer (nothing renders before VISIBLE): frame 1 is the captured one.
    Frame(grey, grey);
    // This is frame 1. Its neighbours, 0 and 2, are grey, so capturing the wrong frame would show
    // up in the pixels at once.
    Frame(bottom, top);
    Frame(grey, grey);
    GLint bound = 0;
    getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), mine) << "the runtime left another texture bound";
    deleteTextures(1, &mine);

    std::vector<json> captures;
    for (const auto& line : ReadRecord(RecordPath()))
        if (line["type"] == "capture") captures.push_back(line);
    // One requested frame gives two records, one for each eye, left first.
    ASSERT_EQ(captures.size(), 2u);
    const Pixel expectTop[2] = {{0, 255, 0, 255}, {255, 255, 255, 255}};
    const Pixel expectBottom[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye);
        EXPECT_EQ(captures[eye]["frame"], 1);
        EXPECT_EQ(captures[eye]["eye"], eye);
        const std::string file = dir + "/frame-1-eye-" + std::to_string(eye) + ".png";
        EXPECT_EQ(captures[eye]["file"], file);
        const game::testing::PngFile png = game::testing::ReadPng(file);
        ASSERT_EQ(png.width, kWidth);
        ASSERT_EQ(png.height, kHeight);
        // GL stores the bottom row first and the picture has the top row first, so row 0 must show
        // the `top` colour. The four samples are two opposite corners and both sides of the seam:
        // row 23 is the last of the top half, row 24 the first of the bottom.
        EXPECT_EQ(At(png, 0, 0), expectTop[eye]);
        EXPECT_EQ(At(png, kWidth - 1, kHeight / 2 - 1), expectTop[eye]);
        EXPECT_EQ(At(png, kWidth - 1, kHeight / 2), expectBottom[eye]);
        EXPECT_EQ(At(png, 0, kHeight - 1), expectBottom[eye]);
    }
    EXPECT_FALSE(fs::exists(dir + "/frame-0-eye-0.png"));
    EXPECT_FALSE(fs::exists(dir + "/frame-2-eye-0.png"));
}

TEST_F(TestRuntime, RefusesWhatARealRuntimeRefusesUnderTheValidationLayer) {
    WriteScript({});
    // This test creates no session, so it can run with the validation layer on.
    CreateInstance(true);
    CreateActions();
    // Bindings must name real components of the profile, and the profile must exist.
    EXPECT_EQ(Suggest("/interaction_profiles/oculus/touch_controller", {{select, "/user/hand/right/input/menu/click"}}),
              XR_ERROR_PATH_UNSUPPORTED);
    // The profile is known, but its controller has no trackpad, so the path is refused although it
    // is well formed.
    EXPECT_EQ(Suggest("/interaction_profiles/oculus/touch_controller", {{select, "/user/hand/left/input/trackpad/click"}}),
              XR_ERROR_PATH_UNSUPPORTED);
    EXPECT_EQ(Suggest("/interaction_profiles/acme/wand", {{select, "/user/hand/left/input/select/click"}}),
              XR_ERROR_PATH_UNSUPPORTED);
    // One component for each profile, with the gamepad's different top-level path among them.
    // `select` is a boolean action, yet binding it to an analogue value such as trackpad/force
    // must be accepted.
    const std::pair<const char*, const char*> good[] = {
        {"/interaction_profiles/khr/simple_controller", "/user/hand/left/input/select/click"},
        {"/interaction_profiles/oculus/touch_controller", "/user/hand/left/input/x/click"},
        {"/interaction_profiles/valve/index_controller", "/user/hand/right/input/trackpad/force"},
        {"/interaction_profiles/htc/vive_controller", "/user/hand/right/input/trackpad/click"},
        {"/interaction_profiles/microsoft/motion_controller", "/user/hand/left/input/thumbstick/click"},
        {"/interaction_profiles/oculus/go_controller", "/user/hand/right/input/back/click"},
        {"/interaction_profiles/google/daydream_controller", "/user/hand/left/input/trackpad/touch"},
        {"/interaction_profiles/microsoft/xbox_controller", "/user/gamepad/input/a/click"},
    };
    // Nothing is attached in this test, so suggestions stay open and can be made for one profile
    // after another.
    for (const auto& [profile, path] : good) EXPECT_EQ(Suggest(profile, {{select, path}}), XR_SUCCESS) << path;
    // A component may be named by its identifier alone.
    EXPECT_EQ(Suggest("/interaction_profiles/valve/index_controller", {{trigger, "/user/hand/left/input/trigger"}}),
              XR_SUCCESS);
    EXPECT_EQ(Suggest("/interaction_profiles/valve/index_controller", {{trigger, "/user/hand/left/input/trigger/click/x"}}),
              XR_ERROR_PATH_UNSUPPORTED);
    XrPath bad = XR_NULL_PATH;
    // An empty segment is refused here, and a capital letter in the next check. These are errors
    // of form, unlike the unsupported paths above.
    EXPECT_EQ(xrStringToPath(instance, "/user/hand//left", &bad), XR_ERROR_PATH_FORMAT_INVALID);
    EXPECT_EQ(xrStringToPath(instance, "/user/Hand/left", &bad), XR_ERROR_PATH_FORMAT_INVALID);
    std::uint32_t n = 0;
    // This id did not come from xrStringToPath, so the runtime has no string for it.
    EXPECT_EQ(xrPathToString(instance, 0xdead, 0, &n, nullptr), XR_ERROR_PATH_INVALID);
    char small[4];
    EXPECT_EQ(xrPathToString(instance, hands[0], sizeof small, &n, small), XR_ERROR_SIZE_INSUFFICIENT);
    // Even when it refuses, the call reports the size needed: 15 characters and the terminating
    // null, 16 in all.
    EXPECT_EQ(n, std::strlen("/user/hand/left") + 1);
    XrViewConfigurationView one{XR_TYPE_VIEW_CONFIGURATION_VIEW};
    // A stereo configuration has two views, so room for one is too little; `n` must still report
    // 2.
    EXPECT_EQ(xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 1, &n, &one),
              XR_ERROR_SIZE_INSUFFICIENT);
    EXPECT_EQ(n, 2u);
    char text[XR_MAX_RESULT_STRING_SIZE];
    ASSERT_EQ(xrResultToString(instance, XR_ERROR_SESSION_NOT_STOPPING, text), XR_SUCCESS);
    EXPECT_STREQ(text, "XR_ERROR_SESSION_NOT_STOPPING");
    ASSERT_EQ(xrStructureTypeToString(instance, XR_TYPE_FRAME_STATE, text), XR_SUCCESS);
    EXPECT_STREQ(text, "XR_TYPE_FRAME_STATE");
}

// Walks one session from creation to its end and tries wrong calls just before the point where
// they become valid. Most checks depend on the state left by the lines above, so their order can't
// be changed freely.
TEST_F(TestRuntime, RefusesCallsOutOfOrder) {
    WriteScript({});
    CreateInstance();
    CreateActions();
    ASSERT_EQ(Suggest("/interaction_profiles/valve/index_controller", {{select, "/user/hand/left/input/a/click"},
                                                                       {trigger, "/user/hand/left/input/trigger"}}),
              XR_SUCCESS);
    XrSessionCreateInfo early{XR_TYPE_SESSION_CREATE_INFO};
    early.systemId = system;
    // Only the type is set. The refusal expected below is about the requirements call that has not
    // been made, not about these empty fields.
    XrGraphicsBindingEGLMNDX binding{XR_TYPE_GRAPHICS_BINDING_EGL_MNDX};
    early.next = &binding;
    // The app must ask for the graphics requirements first.
    EXPECT_EQ(xrCreateSession(instance, &early, &session), XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING);
    CreateSession();
    // Not READY until the app has polled the IDLE event.
    XrSessionBeginInfo bi{XR_TYPE_SESSION_BEGIN_INFO};
    bi.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    // CreateSession does not poll, so the events are still in the queue and the session does not
    // count as ready.
    EXPECT_EQ(xrBeginSession(session, &bi), XR_ERROR_SESSION_NOT_READY);
    XrFrameState fs{XR_TYPE_FRAME_STATE};
    EXPECT_EQ(xrWaitFrame(session, nullptr, &fs), XR_ERROR_SESSION_NOT_RUNNING);
    XrActionStateGetInfo gi{XR_TYPE_ACTION_STATE_GET_INFO};
    gi.action = trigger;
    XrActionStateFloat value{XR_TYPE_ACTION_STATE_FLOAT};
    EXPECT_EQ(xrGetActionStateFloat(session, &gi, &value), XR_ERROR_ACTIONSET_NOT_ATTACHED);
    Attach();
    // `select` is a boolean action, so reading it as a float is a type error even now that the set
    // is attached.
    gi.action = select;
    EXPECT_EQ(xrGetActionStateFloat(session, &gi, &value), XR_ERROR_ACTION_TYPE_MISMATCH);
    EXPECT_EQ(Suggest("/interaction_profiles/khr/simple_controller", {{select, "/user/hand/left/input/select/click"}}),
              XR_ERROR_ACTIONSETS_ALREADY_ATTACHED);
    CreateSwapchains();

    Begin();
    EXPECT_EQ(xrBeginSession(session, &bi), XR_ERROR_SESSION_RUNNING);
    // No xrWaitFrame has come before it. The xrEndFrame below is refused likewise, because no
    // frame has begun.
    EXPECT_EQ(xrBeginFrame(session, nullptr), XR_ERROR_CALL_ORDER_INVALID);
    XrFrameEndInfo ei{XR_TYPE_FRAME_END_INFO};
    ei.displayTime = 1;
    ei.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    EXPECT_EQ(xrEndFrame(session, &ei), XR_ERROR_CALL_ORDER_INVALID);
    ASSERT_EQ(xrWaitFrame(session, nullptr, &fs), XR_SUCCESS);
    ASSERT_EQ(xrBeginFrame(session, nullptr), XR_SUCCESS);
    ASSERT_EQ(xrWaitFrame(session, nullptr, &fs), XR_SUCCESS);
    // The first frame was begun but not ended, so beginning the next one discards it. This is a
    // success code: the new frame is open, and the xrEndFrame calls below refer to it.
    EXPECT_EQ(xrBeginFrame(session, nullptr), XR_FRAME_DISCARDED);

    // Swapchain images go acquire, wait, release, and no more are out than exist.
    XrSwapchainImageWaitInfo wi{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
    wi.timeout = XR_INFINITE_DURATION;
    EXPECT_EQ(xrWaitSwapchainImage(color[0], &wi), XR_ERROR_CALL_ORDER_INVALID);
    std::uint32_t index = 0;
    // Takes every image the swapchain has, so the acquire after the loop asks for one more than
    // exists.
    for (std::size_t i = 0; i < colorImages[0].size(); ++i)
        EXPECT_EQ(xrAcquireSwapchainImage(color[0], nullptr, &index), XR_SUCCESS);
    EXPECT_EQ(xrAcquireSwapchainImage(color[0], nullptr, &index), XR_ERROR_CALL_ORDER_INVALID);
    EXPECT_EQ(xrReleaseSwapchainImage(color[0], nullptr), XR_ERROR_CALL_ORDER_INVALID);
    EXPECT_EQ(xrWaitSwapchainImage(color[0], &wi), XR_SUCCESS);
    // Only one image can be waited for at a time; the one from the previous wait has to be
    // released first.
    EXPECT_EQ(xrWaitSwapchainImage(color[0], &wi), XR_ERROR_CALL_ORDER_INVALID);
    // From here on color[0] has a released image and color[1] has none, which is what the layer
    // checks below rely on.
    EXPECT_EQ(xrReleaseSwapchainImage(color[0], nullptr), XR_SUCCESS);

    // A layer whose swapchain never released an image is refused; an empty frame is fine.
    XrCompositionLayerProjectionView views[2]{{XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW},
                                               {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW}};
    for (int eye = 0; eye < 2; ++eye) {
        views[eye].pose = Pose(0, 1.6f, 0);
        // The angles are left, right, up and down in radians; left and down are negative.
        views[eye].fov = {-0.8f, 0.8f, 0.8f, -0.8f};
        views[eye].subImage = {color[eye], {{0, 0}, {kWidth, kHeight}}, 0};
    }
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    layer.space = stage;
    layer.viewCount = 2;
    layer.views = views;
    const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<XrCompositionLayerBaseHeader*>(&layer)};
    ei.displayTime = fs.predictedDisplayTime;
    ei.layerCount = 1;
    ei.layers = layers;
    EXPECT_EQ(xrEndFrame(session, &ei), XR_ERROR_LAYER_INVALID);
    // With both views on color[0] the earlier reason for refusal is gone, and only the rectangle
    // is wrong: 65 wide on an image of 64.
    views[1].subImage.swapchain = color[0];
    views[1].subImage.imageRect.extent.width = kWidth + 1;
    EXPECT_EQ(xrEndFrame(session, &ei), XR_ERROR_SWAPCHAIN_RECT_INVALID);
    ei.layerCount = 0;
    // Succeeds because the two refused calls left the frame open.
    EXPECT_EQ(xrEndFrame(session, &ei), XR_SUCCESS);

    EXPECT_EQ(xrEndSession(session), XR_ERROR_SESSION_NOT_STOPPING);
    // An app cannot end a running session whenever it likes: it asks to exit, polls until STOPPING
    // arrives and ends the session then.
    ASSERT_EQ(xrRequestExitSession(session), XR_SUCCESS);
    Poll();
    EXPECT_EQ(State(), XR_SESSION_STATE_STOPPING);
    EXPECT_EQ(xrEndSession(session), XR_SUCCESS);
    EXPECT_EQ(xrEndSession(session), XR_ERROR_SESSION_NOT_RUNNING);
}

TEST_F(TestRuntime, WithoutAHeadsetThereIsNoSystem) {
    WriteScript({{"hmd", false}, {"egl", false}, {"depthLayer", false}, {"runtimeName", "Bench"}});
    std::uint32_t n = 0;
    // Extensions can be listed before there is an instance. The null first argument asks for those
    // of the runtime and its implicit layers, not of a named layer.
    ASSERT_EQ(xrEnumerateInstanceExtensionProperties(nullptr, 0, &n, nullptr), XR_SUCCESS);
    std::vector<XrExtensionProperties> props(n, {XR_TYPE_EXTENSION_PROPERTIES});
    ASSERT_EQ(xrEnumerateInstanceExtensionProperties(nullptr, n, &n, props.data()), XR_SUCCESS);
    std::vector<std::string> names;
    for (const auto& p : props) names.push_back(p.extensionName);
    EXPECT_NE(std::find(names.begin(), names.end(), XR_KHR_OPENGL_ENABLE_EXTENSION_NAME), names.end());
    // The script turned EGL and depth layers off, so the two names must be absent while the OpenGL
    // one stays.
    EXPECT_EQ(std::find(names.begin(), names.end(), XR_MNDX_EGL_ENABLE_EXTENSION_NAME), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME), names.end());

    // CreateInstance would ask for the two extensions that are switched off here and would also
    // insist on a system, so the instance is built by hand with OpenGL alone.
    const char* extensions[] = {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    XrInstanceCreateInfo ci{XR_TYPE_INSTANCE_CREATE_INFO};
    std::snprintf(ci.applicationInfo.applicationName, XR_MAX_APPLICATION_NAME_SIZE, "xr_tests");
    ci.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    ci.enabledExtensionCount = 1;
    ci.enabledExtensionNames = extensions;
    ASSERT_EQ(xrCreateInstance(&ci, &instance), XR_SUCCESS);
    XrInstanceProperties ip{XR_TYPE_INSTANCE_PROPERTIES};
    ASSERT_EQ(xrGetInstanceProperties(instance, &ip), XR_SUCCESS);
    EXPECT_STREQ(ip.runtimeName, "Bench");
    XrSystemGetInfo si{XR_TYPE_SYSTEM_GET_INFO};
    si.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    // The runtime knows head-mounted displays but has none at present, so the error is
    // "unavailable" and not "unsupported".
    EXPECT_EQ(xrGetSystem(instance, &si, &system), XR_ERROR_FORM_FACTOR_UNAVAILABLE);
    PFN_xrVoidFunction f = nullptr;
    // The Vulkan extension was not enabled for this instance, so its function must not be found
    // and the pointer must be null.
    EXPECT_EQ(xrGetInstanceProcAddr(instance, "xrGetVulkanGraphicsRequirementsKHR", &f), XR_ERROR_FUNCTION_UNSUPPORTED);
    EXPECT_EQ(f, nullptr);
}

}  // namespace
