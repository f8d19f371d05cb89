#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "menu/BotonMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/ImageStats.h"
#include "support/GameFixture.h"
#include "support/JsonLines.h"
#include "support/PngFile.h"
#include "support/ScopedEnv.h"
#include "support/VrRunner.h"
#include "support/XvfbServer.h"
#include "weapons/CrossbowShoot.h"

using namespace game;
using game::testing::GameFixture;
using game::testing::ScopedEnv;
using nlohmann::json;
using platform::Quaternion;
using platform::Vector3;

namespace {

// An OpenXR pose of the runtime's script from a game pose: right-handed, z flipped.
json XrPose(const Vector3& p, const Quaternion& q) {
    return {{"p", {p.x, p.y, -p.z}}, {"q", {-q.x, -q.y, q.z, q.w}}};
}

// Whole games on the test runtime, headless and in a window: the tracked right hand shoots, focus comes and goes,
// and the runtime finally asks the game to go.
class HeadsetRun : public GameFixture {
protected:
    // Where the tracked right hand must be, in the tracking space, to point the blaster's muzzle at the start
    // button; read from the same scene on the desktop, where the weapon hangs the same way from its hand.
    json AimAtStartButton(const Vector3& trackedHead) {
        Launch();
        Frames(30);  // past the first recentre
        Vector3 button{0.0f};
        for (BotonMenu* b : player().world().FindObjectsOfType<BotonMenu>(true))
            if (b->gameObject().name == "BotonIniciar") button = b->GetComponent<platform::Collider>()->bounds().center;
        const PlayerVR& p = player();
        // The rig a headset recentres: the tracked head on the desired spot, facing its way.
        const Quaternion rigRotation = p.posicionDeseadaCabeza->rotation();
        const Vector3 rigPosition = p.posicionDeseadaCabeza->position() - rigRotation * trackedHead;
        const Vector3 target = glm::inverse(rigRotation) * (button - rigPosition);
        // The muzzle in its hand's frame.
        const platform::Transform& hand = *p.manoDerecha;
        const platform::Transform& muzzle = p.arma->posicionDisparo ? *p.arma->posicionDisparo : p.arma->transform();
        const Quaternion toHand = glm::inverse(hand.rotation());
        const Vector3 muzzleOffset = toHand * (muzzle.position() - hand.position());
        const Vector3 muzzleForward = toHand * muzzle.forward();
        Vector3 grip = trackedHead + Vector3(0.18f, -0.3f, 0.3f);
        Quaternion turn{1, 0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const Vector3 from = grip + turn * muzzleOffset;
            turn = platform::Quaternions::LookRotation(glm::normalize(target - from)) *
                   glm::inverse(platform::Quaternions::LookRotation(muzzleForward));
        }
        game.reset();
        return XrPose(grip, turn);
    }

    static std::filesystem::path Folder(const std::string& name) {
        const auto dir = std::filesystem::path(VR_TEST_OUTPUT_DIR) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
    static constexpr float kHeadHeight = 1.6f;
    // The head and the right hand aimed at the start button from the first frame; one pull of the trigger at 4 s,
    // in the menu.
    json StartKeys() {
        const Vector3 head(0, kHeadHeight, 0);
        const json hand = AimAtStartButton(head);
        const std::string trigger = "/user/hand/right/input/trigger/value";
        return json::array({{{"t", 0}, {"head", XrPose(head, Quaternion(1, 0, 0, 0))},
                             {"right", {{"grip", hand}, {"aim", hand}}}, {"inputs", {{trigger, 0}}}},
                            {{"t", 4.0}, {"inputs", {{trigger, 1}}}},
                            {{"t", 4.3}, {"inputs", {{trigger, 0}}}}});
    }
    // `eye`: pixels square of each eye's picture.
    static void WriteScript(const std::filesystem::path& dir, const json& keys, bool realtime, int eye = 320) {
        const json script = {{"systemName", "VR Runner Test HMD"},
                             {"viewSize", {eye, eye}},
                             {"realtime", realtime},
                             {"record", (dir / "record.jsonl").string()},
                             {"capture", {{"frames", {600}}, {"dir", dir.string()}}},
                             {"keys", keys}};
        std::ofstream(dir / "script.json") << script.dump(2);
    }
    static std::string CommonOptions(const std::filesystem::path& dir) {
        return "--mute --prefs " + FreshPrefsPath().string() + " --data " + FreshDataDir().string() + " --events " +
               (dir / "events.jsonl").string();
    }
    // The summary's headset and the frames the runtime got: two views with their fields of view, and depth.
    static void CheckSession(const json& summary, const std::filesystem::path& dir) {
        const json& xr = summary["xr"];
        EXPECT_EQ(xr["active"], true);
        EXPECT_EQ(xr["runtime"], "VR Runner Test Runtime");
        EXPECT_EQ(xr["system"], "VR Runner Test HMD");
        EXPECT_EQ(xr["space"], "stage");
        EXPECT_EQ(xr["depth"], true);
        EXPECT_EQ(xr["validationMessages"], 0);
        EXPECT_EQ(xr["state"], "exiting");
        json lastFrame;
        for (const json& r : game::testing::ReadJsonLines(dir / "record.jsonl"))
            if (r["type"] == "frame" && !r["layers"].empty()) lastFrame = r;
        ASSERT_FALSE(lastFrame.is_null());
        const json& views = lastFrame["layers"][0]["views"];
        ASSERT_EQ(views.size(), 2u);
        EXPECT_NEAR(views[0]["fov"][0].get<float>(), -0.96f, 1e-4f);
        EXPECT_NEAR(views[1]["fov"][1].get<float>(), 0.96f, 1e-4f);
        EXPECT_EQ(views[0]["depth"], true);
    }
    static int RuntimeHaptics(const std::filesystem::path& dir) {
        int n = 0;
        for (const json& r : game::testing::ReadJsonLines(dir / "record.jsonl")) n += r["type"] == "haptic";
        return n;
    }
    struct Events {
        std::vector<std::string> states, gameStates;
        int shots = 0;
        std::vector<json> haptics;
        bool HasHaptic(const std::string& hand, float amplitude, float seconds) const {
            for (const json& h : haptics)
                if (h["hand"] == hand && std::fabs(h["amplitude"].get<float>() - amplitude) < 1e-3f &&
                    std::fabs(h["seconds"].get<float>() - seconds) < 1e-3f)
                    return true;
            return false;
        }
    };
    static Events ReadEvents(const std::filesystem::path& dir) {
        Events out;
        for (const json& e : game::testing::ReadJsonLines(dir / "events.jsonl")) {
            if (e["type"] == "xrState") out.states.push_back(e["state"]);
            if (e["type"] == "state")
                out.gameStates.push_back(e["from"].get<std::string>() + ">" + e["to"].get<std::string>());
            if (e["type"] == "shot") ++out.shots;
            if (e["type"] == "haptic") out.haptics.push_back(e);
        }
        return out;
    }
};

// The headless game on the runtime's EGL binding. Khronos' validation layer of this OpenXR release refuses every
// EGL binding at session creation (it does not know XrGraphicsBindingEGLMNDX), so this run goes without it; the
// windowed run below, on GLX, runs under it.
TEST_F(HeadsetRun, ShootsTheStartButtonPausesOnFocusLossDiesAndLeavesWhenTheRuntimeSaysSo) {
    const auto dir = Folder("headset-run");
    const std::string trigger = "/user/hand/right/input/trigger/value";
    json keys = StartKeys();
    keys.push_back({{"t", 10.0}, {"event", "focusLoss"}});
    keys.push_back({{"t", 11.0}, {"event", "focusGain"}});
    // A pull resumes the paused run.
    keys.push_back({{"t", 11.5}, {"inputs", {{trigger, 1}}}});
    keys.push_back({{"t", 11.7}, {"inputs", {{trigger, 0}}}});
    keys.push_back({{"t", 50.0}, {"event", "exit"}});
    WriteScript(dir, keys, false);
    ScopedEnv runtime("XR_RUNTIME_JSON", VR_TEST_XR_RUNTIME_JSON);
    ScopedEnv scriptFile("VRRUNNER_TEST_XR_SCRIPT", (dir / "script.json").c_str());
    const auto result = game::testing::RunVrRunner("--headless --xr --seconds 70 " + CommonOptions(dir));
    ASSERT_EQ(result.status, 0) << result.out;
    const json summary = json::parse(result.out);
    CheckSession(summary, dir);
    EXPECT_GT(summary["xr"]["framesSubmitted"].get<long long>(), 50 * 72 * 9 / 10);
    EXPECT_LT(summary["realSeconds"].get<double>(), 55) << "the runtime's exit request ends the game";

    const Events e = ReadEvents(dir);
    // Stopping passes back through visible and synchronized, as OpenXR has it.
    const std::vector<std::string> expectedStates = {"idle",    "ready",   "synchronized", "visible",
                                                     "focused", "visible", "focused",      "visible",
                                                     "synchronized", "stopping", "idle", "exiting"};
    EXPECT_EQ(e.states, expectedStates);
    ASSERT_GE(e.gameStates.size(), 4u);
    EXPECT_EQ(e.gameStates[0], "enMenu>jugando") << "the shot start button starts the level";
    EXPECT_EQ(e.gameStates[1], "jugando>pausa") << "losing focus pauses";
    EXPECT_EQ(e.gameStates[2], "pausa>jugando") << "a pull resumes";
    EXPECT_EQ(e.gameStates[3], "jugando>muerto");
    EXPECT_GE(e.shots, 1);
    // A shot is one short pulse on the right hand; a death a strong one on both hands.
    EXPECT_TRUE(e.HasHaptic("right", 0.8f, 0.05f)) << "shot";
    EXPECT_TRUE(e.HasHaptic("right", 1.0f, 0.1f)) << "death, weapon hand";
    EXPECT_TRUE(e.HasHaptic("left", 1.0f, 0.1f)) << "death, other hand";
    EXPECT_EQ(RuntimeHaptics(dir), static_cast<int>(e.haptics.size())) << "the runtime felt every pulse";

    // A stereo pair of the corridor: each eye a full picture, the two alike but not the same.
    const auto left = game::testing::ReadPng(dir / "frame-600-eye-0.png");
    const auto right = game::testing::ReadPng(dir / "frame-600-eye-1.png");
    ASSERT_EQ(left.width, 320);
    ASSERT_EQ(right.width, 320);
    const platform::ImageStats l(left.rgba, left.width, left.height), r(right.rgba, right.width, right.height);
    EXPECT_GT(l.DistinctColors(), 200);
    EXPECT_GT(r.DistinctColors(), 200);
    EXPECT_NE(left.rgba, right.rgba);
    const platform::Color ml = l.Mean(), mr = r.Mean();
    EXPECT_NEAR(ml.r + ml.g + ml.b, mr.r + mr.g + mr.b, 0.1f);
}

// The desktop window on a headset: the session on the window's GLX context, under the validation layer, paced by
// the runtime in real time; the window mirrors one eye.
TEST_F(HeadsetRun, InAWindowOnGlxUnderTheValidationLayerWithoutAMessage) {
    const auto dir = Folder("headset-window");
    // The run starts on the first frame (a sanitizer build under load draws a few frames a second in real time,
    // too few to be sure of a shot at the menu); the pulls then fire in the run.
    json keys = StartKeys();
    const std::string trigger = "/user/hand/right/input/trigger/value";
    for (double t : {7.0, 12.0, 17.0, 22.0}) {
        keys.push_back({{"t", t}, {"inputs", {{trigger, 1}}}});
        keys.push_back({{"t", t + 0.5}, {"inputs", {{trigger, 0}}}});
    }
    keys.push_back({{"t", 26.0}, {"event", "exit"}});
    // Small pictures, so that even a slow build draws enough frames in real time.
    WriteScript(dir, keys, true, 128);
    ScopedEnv runtime("XR_RUNTIME_JSON", VR_TEST_XR_RUNTIME_JSON);
    ScopedEnv scriptFile("VRRUNNER_TEST_XR_SCRIPT", (dir / "script.json").c_str());
    ScopedEnv layers("XR_ENABLE_API_LAYERS", "XR_APILAYER_LUNARG_core_validation");
    ScopedEnv exportType("XR_CORE_VALIDATION_EXPORT_TYPE", "text");
    ScopedEnv exportFile("XR_CORE_VALIDATION_FILE_NAME", (dir / "validation.txt").c_str());
    game::testing::XvfbServer server("640x360x24");
    ASSERT_EQ(server.error(), "");
    ScopedEnv display("DISPLAY", server.display().c_str());
    // Under the address sanitizer, Mesa's GLX driver leaves allocations behind when a window closes, headset or
    // not: the leak check is off for this one program, the other checks stay on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ScopedEnv asanOptions("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str());
    const auto result = game::testing::RunCommand(
        "timeout 180 " + std::string(VRRUNNER_EXE) + " --seconds 90 --start --width 320 --height 180 " +
        CommonOptions(dir) + " 2>" + (dir / "stderr.txt").string());
    ASSERT_EQ(result.status, 0) << result.out;
    const json summary = json::parse(result.out);
    CheckSession(summary, dir);
    EXPECT_LT(summary["realSeconds"].get<double>(), 60) << "the runtime's exit request ends the game";
    const Events e = ReadEvents(dir);
    ASSERT_FALSE(e.gameStates.empty());
    EXPECT_EQ(e.gameStates[0], "enMenu>jugando");
    EXPECT_GE(e.shots, 1) << "the tracked trigger fires";
    EXPECT_TRUE(e.HasHaptic("right", 0.8f, 0.05f)) << "a shot vibrates";
    EXPECT_EQ(e.states.back(), "exiting");
    std::ifstream validation(dir / "validation.txt");
    const std::string messages((std::istreambuf_iterator<char>(validation)), std::istreambuf_iterator<char>());
    EXPECT_EQ(messages.find("VUID"), std::string::npos) << messages;
    std::ifstream log(dir / "stderr.txt");
    const std::string stderrText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(stderrText.find("headset: VR Runner Test HMD on VR Runner Test Runtime"), std::string::npos)
        << stderrText;
}

}  // namespace

namespace {

// Asked for a headset that is not there, the headless game says why and plays nothing.
TEST(HeadsetMissing, XrWithoutARuntimeSaysWhyAndExits) {
    ScopedEnv runtime("XR_RUNTIME_JSON", "/nonexistent/vrrunner-no-runtime.json");
    const auto result = game::testing::RunVrRunner("--headless --xr --frames 10", true);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("vrrunner: --xr: no OpenXR runtime"), std::string::npos) << result.out;
}

}  // namespace
