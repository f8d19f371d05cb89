/*
 * Turns an optional JSON file, named by an environment variable, into runtime settings plus a list
 * of timed keys, then answers what the head, hands and inputs are at a given second. Loading runs
 * first and leaves the keys sorted by time, which the lookup relies on. The lookup replays the
 * keys from the start on each call and changes nothing in the script, so times may be asked for in
 * any order.
 */
#include "Script.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace testxr {
namespace {

using nlohmann::json;

XrPosef ReadPose(const json& j) {
    // Either part may be left out and then falls back to identity or the origin, not to the
    // previous key's value: a later key with only "p" also resets the rotation.
    XrPosef p{{0, 0, 0, 1}, {0, 0, 0}};
    if (j.contains("p")) {
        const auto& v = j.at("p");
        p.position = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
    }
    if (j.contains("q")) {
        const auto& v = j.at("q");
        p.orientation = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.at(3).get<float>()};
    }
    return p;
}

// Order is left, right, up, down, in radians, as in XrFovf; left and down are normally negative.
XrFovf ReadFov(const json& v) { return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.at(3).get<float>()}; }

void ReadHand(const json& j, ScriptKey& key, int hand) {
    // An absent pose leaves the optional empty, which At reads as "no change".
    if (j.contains("grip")) key.grip[hand] = ReadPose(j.at("grip"));
    if (j.contains("aim")) key.aim[hand] = ReadPose(j.at("aim"));
}

}  // namespace

bool Script::Load(Script& out, std::string& error) {
    // Starting from defaults lets each value() call below fall back to the field's own default.
    // After a false return, out may be partly filled.
    out = Script{};
    const char* path = std::getenv("VRRUNNER_TEST_XR_SCRIPT");
    if (!path || !*path) return true;
    std::ifstream in(path);
    if (!in) {
        error = std::string("cannot read the test runtime script ") + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The last two arguments make syntax errors throw, so the catch below reports them, and
        // allow comments in the script.
        const json j = json::parse(text.str(), nullptr, true, true);
        out.runtimeName = j.value("runtimeName", out.runtimeName);
        out.systemName = j.value("systemName", out.systemName);
        out.hmd = j.value("hmd", out.hmd);
        out.displayHz = j.value("displayHz", out.displayHz);
        if (!(out.displayHz > 0.0 && out.displayHz < 10000.0)) throw std::runtime_error("displayHz must be positive");
        out.realtime = j.value("realtime", out.realtime);
        if (j.contains("viewSize")) {
            out.viewWidth = j.at("viewSize").at(0).get<std::uint32_t>();
            out.viewHeight = j.at("viewSize").at(1).get<std::uint32_t>();
            if (out.viewWidth == 0 || out.viewHeight == 0 || out.viewWidth > 4096 || out.viewHeight > 4096)
                throw std::runtime_error("viewSize must be within 1..4096");
        }
        out.ipd = j.value("ipd", out.ipd);
        if (j.contains("fov")) {
            out.fov[kLeft] = ReadFov(j.at("fov").at("left"));
            out.fov[kRight] = ReadFov(j.at("fov").at("right"));
        }
        out.stage = j.value("stage", out.stage);
        out.depthLayer = j.value("depthLayer", out.depthLayer);
        out.egl = j.value("egl", out.egl);
        out.profile = j.value("profile", out.profile);
        out.record = j.value("record", out.record);
        if (j.contains("capture")) {
            const auto& c = j.at("capture");
            out.captureFrames = c.value("frames", std::vector<long long>{});
            out.captureDir = c.value("dir", std::string{});
            if (!out.captureFrames.empty() && out.captureDir.empty()) throw std::runtime_error("capture needs a dir");
        }
        for (const auto& k : j.value("keys", json::array())) {
            ScriptKey key;
            key.t = k.value("t", 0.0);
            if (k.contains("head")) key.head = ReadPose(k.at("head"));
            if (k.contains("left")) ReadHand(k.at("left"), key, kLeft);
            if (k.contains("right")) ReadHand(k.at("right"), key, kRight);
            if (k.contains("inputs"))
                for (const auto& [name, value] : k.at("inputs").items()) key.inputs[name] = value.get<float>();
            key.event = k.value("event", std::string{});
            if (!key.event.empty() && key.event != "focusLoss" && key.event != "focusGain" && key.event != "exit" &&
                key.event != "lossPending")
                throw std::runtime_error("unknown event \"" + key.event + "\"");
            out.keys.push_back(std::move(key));
        }
        // At stops at the first key later than the requested time, so order matters. Stability
        // keeps file order for equal times, letting the later entry win.
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const ScriptKey& a, const ScriptKey& b) { return a.t < b.t; });
    } catch (const std::exception& e) {
        error = std::string("test runtime script ") + path + ": " + e.what();
        return false;
    }
    return true;
}

Tracking Script::At(double seconds) const {
    Tracking t;
    // Starting pose until a key overrides it: head 1.6 m up, hands 0.2 m to each side and 0.35 m
    // forward (-Z).
    t.head = {{0, 0, 0, 1}, {0, 1.6f, 0}};
    t.grip[kLeft] = t.aim[kLeft] = {{0, 0, 0, 1}, {-0.2f, 1.3f, -0.35f}};
    t.grip[kRight] = t.aim[kRight] = {{0, 0, 0, 1}, {0.2f, 1.3f, -0.35f}};
    for (const auto& key : keys) {
        // Poses step rather than blend, and a key counts from its exact time: with head keys at 1
        // and 2, At(1.5) gives the first and At(2.0) the second.
        if (key.t > seconds) break;
        if (key.head) t.head = *key.head;
        for (int h = 0; h < 2; ++h) {
            if (key.grip[h]) t.grip[h] = *key.grip[h];
            if (key.aim[h]) t.aim[h] = *key.aim[h];
        }
        // Inputs merge by name and hold their value until a later key sets them again, so a press
        // needs a second key with 0 to release it.
        for (const auto& [name, value] : key.inputs) t.inputs[name] = value;
    }
    return t;
}

}  // namespace testxr
