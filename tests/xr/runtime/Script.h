#pragma once

#include <openxr/openxr.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testxr {

enum Hand { kLeft = 0, kRight = 1 };

struct ScriptKey {
    double t = 0.0;
    std::optional<XrPosef> head;
    std::optional<XrPosef> grip[2], aim[2];
    std::map<std::string, float> inputs;
    std::string event;  // "", "focusLoss", "focusGain", "exit", "lossPending"
};

// Where everything is at one moment of the timeline, in the STAGE (world) frame.
struct Tracking {
    XrPosef head{};
    XrPosef grip[2]{}, aim[2]{};
    std::map<std::string, float> inputs;
};

struct Script {
    std::string runtimeName = "VR Runner Test Runtime";
    std::string systemName = "Test HMD (Oculus Rift S)";
    bool hmd = true;
    double displayHz = 72.0;
    bool realtime = false;
    std::uint32_t viewWidth = 640, viewHeight = 640;
    float ipd = 0.064f;
    XrFovf fov[2] = {{-0.96f, 0.79f, 0.87f, -0.96f}, {-0.79f, 0.96f, 0.87f, -0.96f}};
    bool stage = true;
    bool depthLayer = true;
    bool egl = true;
    std::string profile = "/interaction_profiles/oculus/touch_controller";
    std::string record;
    std::vector<long long> captureFrames;
    std::string captureDir;
    std::vector<ScriptKey> keys;  // sorted by t, stable

    // Reads VRRUNNER_TEST_XR_SCRIPT; defaults when unset. False with `error` when the file is unreadable or malformed.
    static bool Load(Script& out, std::string& error);
    Tracking At(double seconds) const;
};

}  // namespace testxr
