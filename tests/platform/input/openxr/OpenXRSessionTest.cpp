/*
 * Drives OpenXR sessions against a scripted test runtime and checks both ends: what arrives in XR
 * and Input, and what the runtime recorded about the calls it got. A test fills in the JSON
 * script; Start writes it, sets the environment, opens the session and gives it a GL context.
 * Frames are then pumped until a state or value shows up, since the script's events happen at set
 * times. Record reads the runtime's lines back, and TearDown destroys the session before it looks
 * at the validation findings.
 */
#include "platform/input/openxr/OpenXRSession.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/XR.h"
#include "platform/input/openxr/GlxTestContext.h"
#include "platform/render/gl/OffscreenRenderer.h"
#include "support/ScopedEnv.h"

namespace platform {
namespace {

using game::testing::ScopedEnv;
using json = nlohmann::json;
using State = OpenXRSession::State;

#ifdef VR_TEST_XR_RUNTIME_JSON
constexpr const char* kRuntime = VR_TEST_XR_RUNTIME_JSON;
#else
// With a null path SetUp skips the tests, so a build without the runtime still compiles and runs
// this program.
constexpr const char* kRuntime = nullptr;
#endif

// Handed to EndFrame with each frame; the projection test finds them again in the depth
// information the runtime receives.
constexpr float kNear = 0.05f, kFar = 300.0f;

// A quaternion in the runtime's convention, (x, y, z, w).
json Quat(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// Runs the session against the test runtime, once for each kind of GL context. With GLX the Khronos validation
// layer watches every call; it cannot watch the EGL binding, which this build of the layer rejects as an unknown
// structure.
class OpenXRSessionTest : public ::testing::TestWithParam<XRGraphics::Kind> {
protected:
    void SetUp() override {
        // Skipping leaves SetUp here, but googletest still calls TearDown, which then finds a null
        // session.
        if (!kRuntime) GTEST_SKIP() << "the test OpenXR runtime is not part of this build";
        XR::Reset();
        Input::Reset();
        Log::Clear();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Names of parameterized tests contain slashes: Contexts/OpenXRSessionTest.Name/Egl
        // becomes Contexts_OpenXRSessionTest.Name_Egl, one directory instead of three nested ones.
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::path(VR_TEST_OUTPUT_DIR) / "openxr" / name;
        // Record files are appended to, so lines left from an earlier run would be counted as this
        // run's.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Must come before NewRecord, which adds its key to this object; the other way round the
        // record path would be lost.
        script = {{"keys", json::array()}};
        NewRecord("record");
    }

    void TearDown() override {
        // Destroyed before the checks so that whatever the shutdown reports is included in them,
        // and while the GL context it uses still exists.
        session.reset();
        // The layer reports into its file, not to the session's messenger; it also watches the shutdown.
        std::ifstream findings(dir / "validation.txt");
        // Without the layer there may be no such file; the stream then yields no lines and the
        // loop does nothing.
        for (std::string line; std::getline(findings, line);)
            EXPECT_EQ(line.find("VALID_"), std::string::npos) << line;
        // A log line that mentions openxr fails the test even if its own checks passed, so the
        // session has to stay quiet in these scenarios.
        for (const auto& line : Log::Recent()) EXPECT_EQ(line.find("openxr"), std::string::npos) << line;
        XR::Reset();
        Input::Reset();
    }

    bool validated() const { return GetParam() == XRGraphics::Kind::Xlib; }

    // Later opens of one record file append to it: a test that opens several sessions gives each its own.
    void NewRecord(const std::string& name) {
        recordPath = dir / (name + ".jsonl");
        script["record"] = recordPath.string();
    }

    // Writes the script and opens the session; the environment holds for the test.
    std::unique_ptr<OpenXRSession> Open(std::string& why) {
        const auto path = dir / "script.json";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the runtime is loaded.
        std::ofstream(path) << script.dump(2);
        // The overrides sit in optionals because a test may open several sessions: emplace
        // destroys the previous override before it makes the new one.
        runtimeEnv.emplace("XR_RUNTIME_JSON", kRuntime);
        scriptEnv.emplace("VRRUNNER_TEST_XR_SCRIPT", path.c_str());
        layersEnv.emplace("XR_ENABLE_API_LAYERS", validated() ? "XR_APILAYER_LUNARG_core_validation" : nullptr);
        layerOutputEnv.emplace("XR_CORE_VALIDATION_EXPORT_TYPE", "text");
        layerFileEnv.emplace("XR_CORE_VALIDATION_FILE_NAME", (dir / "validation.txt").c_str());
        return OpenXRSession::Open({}, why);
    }

    // Opens and starts with a context of the test's kind; states are logged from the start.
    void Start() {
        std::string why;
        session = Open(why);
        ASSERT_TRUE(session) << why;
        // Set between Open and Start so that the first state changes are caught too. Both
        // callbacks write into the fixture's vectors, which pile up across sessions unless a test
        // clears them.
        session->onState = [this](State s) { states.push_back(OpenXRSession::StateName(s)); };
        session->onHaptic = [this](XRNode node, float amplitude, float seconds) {
            haptics.push_back({node, amplitude, seconds});
        };
        std::string error;
        ASSERT_TRUE(MakeContext(error)) << error;
        ASSERT_TRUE(session->Start(Graphics(), error)) << error;
    }

    bool MakeContext(std::string& error) {
        if (GetParam() == XRGraphics::Kind::Egl) return offscreen.Create(16, 16, error);
        // Replaces the context of an earlier Start in the same test, so the session that used that
        // one must be gone by now.
        glx.emplace();
        return glx->Create(error);
    }

    XRGraphics Graphics() const {
        if (GetParam() == XRGraphics::Kind::Xlib) return glx->graphics();
        XRGraphics g;
        g.kind = XRGraphics::Kind::Egl;
        g.eglDisplay = offscreen.eglDisplay();
        g.eglConfig = offscreen.eglConfig();
        g.eglContext = offscreen.eglContext();
        g.getProcAddress = &OffscreenRenderer::glProcAddress;
        return g;
    }

    // One game frame: input, the session's stage 1, the eyes drawn (or not), the frame ended.
    void Frame(bool draw = true) {
        // Input opens its frame before the session writes controller values into it, so a press
        // made in this frame can be seen as a press right after it.
        Input::BeginFrame();
        session->BeginFrame();
        // A frame that is not drawn leaves the count of the last drawn one in place.
        if (draw) drawn = session->AcquireViews().size();
        session->EndFrame(kNear, kFar);
    }

    // Frames until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool FramesUntil(F done, int limit = 400) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last. At the 72 Hz of the test display, 400 frames cover about 5.6
        // seconds, well past the last scripted event.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    void FramesUntilFocused() { ASSERT_TRUE(FramesUntil([&] { return session->state() == State::Focused; })); }

    // Frames covering `seconds` of display time.
    void FramesFor(double seconds) {
        const int n = static_cast<int>(std::ceil(seconds / session->displayPeriod()));
        for (int i = 0; i < n; ++i) Frame();
    }

    // Reads the file afresh on each call, so it also works while the session is running and then
    // returns what has been written so far. File order is kept, which lets callers take back() as
    // the latest entry.
    std::vector<json> Record(const std::string& type) const {
        std::vector<json> out;
        std::ifstream in(recordPath);
        for (std::string line; std::getline(in, line);) {
            // An empty line would make the parser throw.
            if (line.empty()) continue;
            json j = json::parse(line);
            if (j.value("type", "") == type) out.push_back(std::move(j));
        }
        return out;
    }

    // One call of the session's haptic callback; a stop arrives as zero seconds.
    struct Haptic {
        XRNode node;
        float amplitude, seconds;
    };

    std::filesystem::path dir, recordPath;
    json script;
    std::optional<ScopedEnv> runtimeEnv, scriptEnv, layersEnv, layerOutputEnv, layerFileEnv;
    OffscreenRenderer offscreen;
    std::optional<GlxTestContext> glx;
    // Declared after both contexts, so it goes before them if the fixture is destroyed with a
    // session still open.
    std::unique_ptr<OpenXRSession> session;
    std::vector<std::string> states;
    std::vector<Haptic> haptics;
    std::size_t drawn = 0;
};

TEST_P(OpenXRSessionTest, WithoutARuntimeOrHeadsetOpenSaysWhyAndLeavesXROff) {
    {
        std::string why;
        // Set directly rather than through Open, which would point the variable at the real test
        // runtime.
        runtimeEnv.emplace("XR_RUNTIME_JSON", (dir / "missing-runtime.json").c_str());
        auto none = OpenXRSession::Open({}, why);
        EXPECT_FALSE(none);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The rest of the error code is left open, but the message has to fit on one line.
        EXPECT_EQ(why.rfind("no OpenXR runtime (XR_ERROR_", 0), 0u) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    {
        // Here the runtime loads but has no headset, so the reason must differ from the one above.
        script["hmd"] = false;
        std::string why;
        auto none = Open(why);
        EXPECT_FALSE(none);
        EXPECT_EQ(why, "no headset connected");
    }
    EXPECT_FALSE(XR::enabled());
    EXPECT_EQ(XR::deviceModel(), "");
}

TEST_P(OpenXRSessionTest, StatesRunFromReadyToFocusedAndOutWhenTheRuntimeSaysExit) {
    script["systemName"] = "Test HMD (Oculus Quest 2)";
    // Focus goes at 0.5 s, returns at 1.0 s, and the runtime asks for the exit at 1.5 s. The waits
    // below follow these three events in order.
    script["keys"] = {{{"t", 0.0}}, {{"t", 0.5}, {"event", "focusLoss"}}, {{"t", 1.0}, {"event", "focusGain"}},
                      {{"t", 1.5}, {"event", "exit"}}};
    Start();
    EXPECT_TRUE(XR::enabled());
    EXPECT_EQ(XR::deviceModel(), "Test HMD (Oculus Quest 2)");
    EXPECT_EQ(session->runtimeName(), "VR Runner Test Runtime");
    EXPECT_TRUE(session->offersEgl());
    EXPECT_EQ(XR::userPresence(), XR::kNotPresent) << "not focused yet";

    FramesUntilFocused();
    EXPECT_TRUE(session->running());
    EXPECT_EQ(XR::userPresence(), XR::kPresent);
    // A frame lasts 1/72 s, about 13.9 ms.
    EXPECT_NEAR(session->displayPeriod(), 1.0 / 72, 1e-6);
    EXPECT_EQ(drawn, 2u) << "both eyes to draw while visible";
    EXPECT_EQ(states, (std::vector<std::string>{"idle", "ready", "synchronized", "visible", "focused"}));

    ASSERT_TRUE(FramesUntil([&] { return session->state() != State::Focused; }));
    EXPECT_EQ(session->state(), State::Visible);
    EXPECT_EQ(XR::userPresence(), XR::kNotPresent) << "the game pauses without focus";
    ASSERT_TRUE(FramesUntil([&] { return session->state() == State::Focused; }));
    EXPECT_EQ(XR::userPresence(), XR::kPresent);

    ASSERT_TRUE(FramesUntil([&] { return session->exitRequested(); }));
    EXPECT_EQ(session->state(), State::Exiting);
    EXPECT_FALSE(session->running());
    EXPECT_EQ(XR::userPresence(), XR::kNotPresent);
    // Only the tail is compared, because the loss and return of focus added a visible and a
    // focused entry before it. The way out passes back through the states of the way in, then
    // stopping and idle.
    EXPECT_EQ(std::vector<std::string>(states.end() - 5, states.end()),
              (std::vector<std::string>{"visible", "synchronized", "stopping", "idle", "exiting"}));
    // 1.5 s at 72 frames a second is about 108 frames, so the bound leaves room for a few early
    // ones that were not drawn.
    EXPECT_GT(session->framesSubmitted(), 100);
    EXPECT_EQ(session->validationMessages(), 0);

    const auto events = Record("session");
    // The session has ended but its object still exists, so there is no destroy entry until the
    // reset below.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "begin");
    EXPECT_EQ(events[1]["event"], "end");
    session.reset();
    EXPECT_EQ(Record("session").back()["event"], "destroy");
}

TEST_P(OpenXRSessionTest, TheGameQuittingOrTheSessionBeingLostBothEndInExitRequested) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "loss pending" : "the game quits");
        // The vector still holds the states of the previous round, whose last entry would
        // otherwise mix with this one's.
        states.clear();
        NewRecord(lost ? "lost" : "quit");
        // A loss is announced by the runtime at 0.2 s. The other round has no scripted events and
        // is ended from the game's side with RequestExit.
        script["keys"] = lost ? json{{{"t", 0.2}, {"event", "lossPending"}}} : json::array();
        Start();
        FramesUntilFocused();
        if (!lost) session->RequestExit();
        ASSERT_TRUE(FramesUntil([&] { return session->exitRequested(); }));
        EXPECT_EQ(session->state(), lost ? State::LossPending : State::Exiting);
        EXPECT_EQ(states.back(), lost ? "lossPending" : "exiting");
        EXPECT_FALSE(session->running());
        EXPECT_EQ(session->validationMessages(), 0);
        // Destroyed inside the loop so that the destroy entry is in this round's record and the
        // next Start can replace the context.
        session.reset();
        ASSERT_EQ(Record("session").back()["event"], "destroy");
    }
}

TEST_P(OpenXRSessionTest, DestroyingAFocusedSessionStopsItCleanly) {
    Start();
    FramesUntilFocused();
    Frame(false);
    Input::BeginFrame();
    session->BeginFrame();  // a frame left open on purpose
    // Asked before the reset, since the counter goes with the session; problems during the
    // shutdown itself are left to TearDown's look at the layer's file.
    EXPECT_EQ(session->validationMessages(), 0);
    session.reset();
    std::vector<std::string> order;
    for (const auto& e : Record("session")) order.push_back(e["event"]);
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "end", "destroy"}));
    // The state callback is silent during destruction, so the last steps are read from the
    // runtime's record instead. They show that the destructor walks through a regular stop even
    // with a frame open.
    std::vector<std::string> recorded;
    for (const auto& e : Record("state")) recorded.push_back(e["state"]);
    EXPECT_EQ(std::vector<std::string>(recorded.end() - 3, recorded.end()),
              (std::vector<std::string>{"STOPPING", "IDLE", "EXITING"}));
    EXPECT_TRUE(states.empty() || states.back() == "focused") << "no callbacks from the destructor";
}

TEST_P(OpenXRSessionTest, ControllerInputsReachInputOnlyWhenTheyChange) {
    // Values are pressed at 0.2 s and released at 0.4 s. The right trigger is missing from the
    // second group on purpose: it stays at 0.75, so the session has no change to report for it.
    script["keys"] = {
        {{"t", 0.0}},
        {{"t", 0.2},
         {"inputs",
          {{"/user/hand/right/input/trigger/value", 0.75},
           {"/user/hand/left/input/trigger/value", 0.25},
           {"/user/hand/left/input/thumbstick/x", 0.5},
           {"/user/hand/left/input/thumbstick/y", -0.25},
           {"/user/hand/right/input/thumbstick/y", 1.0},
           {"/user/hand/right/input/thumbstick/click", 1},
           {"/user/hand/left/input/menu/click", 1}}}},
        {{"t", 0.4},
         {"inputs",
          {{"/user/hand/left/input/trigger/value", 0.0},
           {"/user/hand/left/input/thumbstick/x", 0.0},
           {"/user/hand/left/input/thumbstick/y", 0.0},
           {"/user/hand/right/input/thumbstick/y", 0.0},
           {"/user/hand/right/input/thumbstick/click", 0},
           {"/user/hand/left/input/menu/click", 0}}}},
    };
    Start();
    FramesUntilFocused();
    EXPECT_FLOAT_EQ(Input::GetAxis("triggerDerecho"), 0.0f);
    // Stops right after the frame that brought the values in, the only one in which the down edges
    // checked below can be seen.
    ASSERT_TRUE(FramesUntil([] { return Input::GetAxis("triggerDerecho") > 0.0f; }));
    EXPECT_FLOAT_EQ(Input::GetAxis("triggerDerecho"), 0.75f);
    EXPECT_FLOAT_EQ(Input::GetAxis("triggerIzquierdo"), 0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("stickIzquierdoHorizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("stickIzquierdoVertical"), -0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("stickDerechoHorizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("stickDerechoVertical"), 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("clickEnTrackpad"));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));

    // The keyboard writes the same names: an unchanged controller value must not overwrite it.
    Input::SetAxis("triggerDerecho", 0.1f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("triggerDerecho"), 0.1f);
    EXPECT_TRUE(Input::GetButton("clickEnTrackpad"));
    EXPECT_FALSE(Input::GetButtonDown("clickEnTrackpad")) << "held, not pressed again";

    // At 0.4 s everything but the right trigger lets go.
    ASSERT_TRUE(FramesUntil([] { return !Input::GetButton("clickEnTrackpad"); }));
    EXPECT_TRUE(Input::GetButtonUp("clickEnTrackpad"));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("stickIzquierdoHorizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("triggerIzquierdo"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("triggerDerecho"), 0.1f) << "the right trigger never changed";
    EXPECT_EQ(session->validationMessages(), 0);
}

TEST_P(OpenXRSessionTest, HeadAndHandPosesArriveInTheGamesLeftHandedConvention) {
    // Tilted axes give each component a part in the result, so a swapped or wrongly signed one
    // shows up.
    const glm::quat headTurn = glm::angleAxis(0.3f, glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)));
    const glm::quat gripTurn = glm::angleAxis(-0.7f, glm::normalize(glm::vec3(1.0f, 0.4f, -0.3f)));
    // Differs from the grip in place and turn, so a hand that took the aim pose would fail below.
    const glm::quat aimTurn = glm::angleAxis(0.4f, glm::vec3(1, 0, 0));
    script["keys"] = {{{"t", 0.0},
                       {"head", {{"p", {0.1, 1.6, -0.2}}, {"q", Quat(headTurn)}}},
                       {"right", {{"grip", {{"p", {0.25, 1.1, -0.4}}, {"q", Quat(gripTurn)}}},
                                  {"aim", {{"p", {0.3, 1.2, -0.5}}, {"q", Quat(aimTurn)}}}}}}};
    Start();
    FramesUntilFocused();
    EXPECT_STREQ(session->referenceSpaceName(), "stage");
    const auto expectPose = [](XRNode node, glm::vec3 p, glm::quat q) {
        const XR::Pose pose = XR::nodePose(node);
        EXPECT_NEAR(pose.position.x, p.x, 1e-5f);
        EXPECT_NEAR(pose.position.y, p.y, 1e-5f);
        EXPECT_NEAR(pose.position.z, -p.z, 1e-5f) << "z mirrored";
        // Mirroring z keeps a turn about z and reverses turns about x and y, so x and y change
        // sign while w and z stay. A turn of 0.4 about x, for example, becomes -0.4.
        const glm::quat mirrored(q.w, -q.x, -q.y, q.z);
        // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 counts
        // as equal.
        EXPECT_NEAR(std::abs(glm::dot(pose.rotation, mirrored)), 1.0f, 1e-5f);
    };
    {
        SCOPED_TRACE("head");
        expectPose(XRNode::Head, {0.1f, 1.6f, -0.2f}, headTurn);
    }
    {
        SCOPED_TRACE("right hand: the grip pose");
        expectPose(XRNode::RightHand, {0.25f, 1.1f, -0.4f}, gripTurn);
    }
    // The controller's forward (-z in OpenXR) is the hand's forward in the game (+z), mirrored like positions.
    const glm::vec3 forward = XR::nodePose(XRNode::RightHand).rotation * glm::vec3(0, 0, 1);
    const glm::vec3 xrForward = gripTurn * glm::vec3(0, 0, -1);
    EXPECT_NEAR(forward.x, xrForward.x, 1e-5f);
    EXPECT_NEAR(forward.y, xrForward.y, 1e-5f);
    EXPECT_NEAR(forward.z, -xrForward.z, 1e-5f);
}

TEST_P(OpenXRSessionTest, TheBoundProfileDecidesWhichHandsAreConnectedAndVibrate) {
    struct Case {
        const char* profile;
        bool hands;
        bool vibrates;
    };
    // Covers a controller that is connected but cannot vibrate, and an empty profile, which stands
    // for no controller at all.
    for (const Case c : {Case{"/interaction_profiles/oculus/touch_controller", true, true},
                         Case{"/interaction_profiles/valve/index_controller", true, true},
                         Case{"/interaction_profiles/htc/vive_controller", true, true},
                         Case{"/interaction_profiles/oculus/go_controller", true, false},
                         Case{"", false, false}}) {
        SCOPED_TRACE(c.profile);
        // Otherwise hands connected in the previous round could still read as connected in this
        // one.
        XR::Reset();
        // Turns the profile into a file name: the prefix is 22 characters long, which leaves
        // oculus/touch_controller, and the slash then becomes an underscore. The empty profile is
        // named separately because substr throws when asked to start past the end.
        std::string tag = *c.profile ? std::string(c.profile).substr(std::strlen("/interaction_profiles/")) : "none";
        for (char& ch : tag)
            if (ch == '/') ch = '_';
        NewRecord(tag);
        script["profile"] = c.profile;
        Start();
        FramesUntilFocused();
        for (XRNode hand : {XRNode::LeftHand, XRNode::RightHand}) {
            EXPECT_EQ(XR::remoteConnected(hand), c.hands);
            EXPECT_EQ(session->boundProfile(hand), c.profile);
            XR::HapticCapabilities caps;
            ASSERT_EQ(XR::hapticCapabilities(hand, caps), c.vibrates);
            // The fields mean something only after a successful query; a failed one does not fill
            // them in.
            if (c.vibrates) {
                EXPECT_FALSE(caps.supportsBuffer);
                EXPECT_TRUE(caps.supportsImpulse);
                EXPECT_EQ(caps.numChannels, 1u);
            }
        }
        EXPECT_EQ(session->validationMessages(), 0);
        session.reset();
        // The suggestions are the same six in each round, whichever profile the script then binds.
        const auto bindings = Record("bindings");
        EXPECT_EQ(bindings.size(), 6u) << "every suggested profile accepted";
    }
}

TEST_P(OpenXRSessionTest, HapticImpulsesAndStopsReachTheRuntime) {
    Start();
    FramesUntilFocused();
    EXPECT_TRUE(XR::SendHapticImpulse(XRNode::RightHand, 0, 0.8f, 0.05f));
    EXPECT_TRUE(XR::SendHapticImpulse(XRNode::LeftHand, 0, 1.0f, 0.1f));
    XR::StopHaptics(XRNode::LeftHand);
    // This call and the next are refused, and must leave no trace in the runtime's record or in
    // the callback's list.
    EXPECT_FALSE(XR::SendHapticImpulse(XRNode::RightHand, 1, 0.5f, 0.05f)) << "one channel only";
    EXPECT_FALSE(XR::SendHapticBuffer(XRNode::RightHand, 0, std::vector<std::uint8_t>(5, 255))) << "no buffers";
    Frame();

    const auto sent = Record("haptic");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["hand"], "right");
    EXPECT_NEAR(sent[0]["amplitude"].get<double>(), 0.8, 1e-6);
    // The tolerance just covers the conversion from float: 0.05f is about 7.5e-10 more than 0.05.
    EXPECT_NEAR(sent[0]["duration"].get<double>(), 0.05, 1e-9);
    EXPECT_EQ(sent[0]["frequency"].get<double>(), 0.0) << "XR_FREQUENCY_UNSPECIFIED";
    EXPECT_EQ(sent[1]["hand"], "left");
    const auto stops = Record("hapticStop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["hand"], "left");
    // The two accepted impulses and the stop, in the order they were sent.
    ASSERT_EQ(haptics.size(), 3u);
    EXPECT_EQ(haptics[0].node, XRNode::RightHand);
    EXPECT_FLOAT_EQ(haptics[0].amplitude, 0.8f);
    EXPECT_FLOAT_EQ(haptics[0].seconds, 0.05f);
    EXPECT_EQ(haptics[2].node, XRNode::LeftHand);
    EXPECT_FLOAT_EQ(haptics[2].seconds, 0.0f) << "a stop";
    EXPECT_EQ(session->validationMessages(), 0);
}

TEST_P(OpenXRSessionTest, TwoEyesWithTheRuntimesFovAndIpdAreSubmittedAsOneProjectionLayer) {
    struct Case {
        const char* name;
        bool stage;
        bool depth;
    };
    for (const Case c : {Case{"stage with depth", true, true}, Case{"local without depth", false, false}}) {
        SCOPED_TRACE(c.name);
        NewRecord(c.stage ? "stage" : "local");
        // With the head turned, the eyes are no longer apart along x alone in the play space. An
        // offset that was not taken back into the head's frame would fail the checks below.
        const glm::quat turn = glm::angleAxis(0.6f, glm::normalize(glm::vec3(0.3f, 1.0f, 0.0f)));
        script["stage"] = c.stage;
        script["depthLayer"] = c.depth;
        script["viewSize"] = {320, 288};
        script["ipd"] = 0.07;
        // Angles in radians, in the order left, right, up, down. The two eyes mirror each other
        // and neither is symmetric, so swapped eyes or swapped sides are noticed.
        script["fov"] = {{"left", {-0.9, 0.7, 0.8, -0.85}}, {"right", {-0.7, 0.9, 0.8, -0.85}}};
        script["keys"] = {{{"t", 0.0}, {"head", {{"p", {0.0, 1.7, 0.0}}, {"q", Quat(turn)}}}}};
        Start();
        // Without a stage the session names its space localFloor, while the layer it submits is
        // placed in the runtime's LOCAL space.
        EXPECT_STREQ(session->referenceSpaceName(), c.stage ? "stage" : "localFloor");
        EXPECT_EQ(session->submitsDepth(), c.depth);
        FramesUntilFocused();

        // Spelled out instead of calling Frame, because the views must be looked at between the
        // start and the end of the frame.
        Input::BeginFrame();
        session->BeginFrame();
        const auto eyes = session->AcquireViews();
        ASSERT_EQ(eyes.size(), 2u);
        EXPECT_EQ(session->AcquireViews().data(), eyes.data()) << "asking twice in a frame gives the same eyes";
        const float fov[2][4] = {{-0.9f, 0.7f, 0.8f, -0.85f}, {-0.7f, 0.9f, 0.8f, -0.85f}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "left eye" : "right eye");
            const XREyeView& eye = eyes[i];
            EXPECT_NE(eye.framebuffer, 0u);
            EXPECT_EQ(eye.width, 320);
            EXPECT_EQ(eye.height, 288);
            EXPECT_NEAR(eye.angleLeft, fov[i][0], 1e-6f);
            EXPECT_NEAR(eye.angleRight, fov[i][1], 1e-6f);
            EXPECT_NEAR(eye.angleUp, fov[i][2], 1e-6f);
            EXPECT_NEAR(eye.angleDown, fov[i][3], 1e-6f);
            // Relative to the head, whatever way it faces.
            EXPECT_NEAR(eye.eyeFromHead.position.x, i == 0 ? -0.035f : 0.035f, 1e-5f);
            EXPECT_NEAR(eye.eyeFromHead.position.y, 0.0f, 1e-5f);
            EXPECT_NEAR(eye.eyeFromHead.position.z, 0.0f, 1e-5f);
            EXPECT_NEAR(std::abs(eye.eyeFromHead.rotation.w), 1.0f, 1e-5f);
        }
        EXPECT_NE(eyes[0].framebuffer, eyes[1].framebuffer);
        const long long before = session->framesSubmitted();
        session->EndFrame(kNear, kFar);
        EXPECT_EQ(session->framesSubmitted(), before + 1);

        const json last = Record("frame").back();
        ASSERT_EQ(last["layers"].size(), 1u);
        const json& layer = last["layers"][0];
        EXPECT_EQ(layer["type"], "projection");
        EXPECT_EQ(layer["space"], c.stage ? "STAGE" : "LOCAL");
        ASSERT_EQ(layer["views"].size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const json& v = layer["views"][i];
            EXPECT_EQ(v["width"], 320);
            EXPECT_EQ(v["height"], 288);
            EXPECT_NEAR(v["fov"][0].get<double>(), fov[i][0], 1e-6);
            // The depth key may be missing from a view, which counts as no depth.
            EXPECT_EQ(v.value("depth", false), c.depth);
            if (c.depth) {
                EXPECT_NEAR(v["nearZ"].get<double>(), kNear, 1e-6);
                EXPECT_NEAR(v["farZ"].get<double>(), kFar, 1e-3);
            }
        }
        // The eyes sit ipd apart in the play space.
        const json& l = layer["views"][0]["p"];
        const json& r = layer["views"][1]["p"];
        const glm::vec3 apart(r[0].get<float>() - l[0].get<float>(), r[1].get<float>() - l[1].get<float>(),
                              r[2].get<float>() - l[2].get<float>());
        // The turned head changes the direction of this vector but not its length, so only the
        // length is compared.
        EXPECT_NEAR(glm::length(apart), 0.07f, 1e-5f);

        // A frame the game does not draw goes out without layers, and is not counted.
        Frame(false);
        EXPECT_EQ(session->framesSubmitted(), before + 1);
        EXPECT_TRUE(Record("frame").back()["layers"].empty());
        EXPECT_EQ(session->validationMessages(), 0);
        // Ends this round's session before the next Start replaces the GL context under it.
        session.reset();
    }
}

using OpenXREglTest = OpenXRSessionTest;

// The alias gives this test a suite name of its own on the same fixture, so it can be instantiated
// for EGL alone.
TEST_P(OpenXREglTest, AnEglContextNeedsARuntimeThatTakesOne) {
    script["egl"] = false;
    std::string why;
    session = Open(why);
    ASSERT_TRUE(session) << why;
    EXPECT_FALSE(session->offersEgl());
    EXPECT_TRUE(session->offersXlib());
    std::string error;
    ASSERT_TRUE(offscreen.Create(16, 16, error)) << error;
    // Opening succeeds because the kind of context is only known here; Start must refuse it and
    // name the extension it needs.
    EXPECT_FALSE(session->Start(Graphics(), error));
    EXPECT_NE(error.find("XR_MNDX_egl_enable"), std::string::npos) << error;
    EXPECT_FALSE(session->running());
    // Frame calls on a session that never started must be harmless: no eyes to draw and no
    // validation message.
    session->BeginFrame();
    EXPECT_TRUE(session->AcquireViews().empty());
    EXPECT_EQ(session->validationMessages(), 0);
}

// Becomes the last part of the test's name, where googletest accepts only letters, digits and
// underscores.
std::string KindName(const ::testing::TestParamInfo<XRGraphics::Kind>& info) {
    return info.param == XRGraphics::Kind::Xlib ? "GlxValidated" : "Egl";
}

INSTANTIATE_TEST_SUITE_P(Contexts, OpenXRSessionTest,
                         ::testing::Values(XRGraphics::Kind::Xlib, XRGraphics::Kind::Egl), KindName);
// Running this one with GLX would make no sense, since Start is expected to fail for want of EGL
// support.
INSTANTIATE_TEST_SUITE_P(Contexts, OpenXREglTest, ::testing::Values(XRGraphics::Kind::Egl), KindName);

}  // namespace
}  // namespace platform
