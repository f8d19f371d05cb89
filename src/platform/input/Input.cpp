/*
 * Holds the state of keys, buttons, axes and mouse motion in one process-wide State that the
 * static Input methods read and write. BeginFrame clears the previous frame's edges, sources then
 * write through Switch::Write, and the game polls the result. Names resolve to an index into
 * kNames that the button and axis arrays share; a name outside the table is logged once and
 * otherwise ignored. Nothing here locks, so readers and writers must stay on one thread.
 */
#include "platform/input/Input.h"

#include <array>
#include <set>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 14> kNames = {
    "Horizontal",           "Vertical",
    "triggerDerecho",       "triggerIzquierdo",
    "stickDerechoHorizontal", "stickDerechoVertical",
    "stickIzquierdoHorizontal", "stickIzquierdoVertical",
    "clickEnTrackpad",      "Submit",
    "Cancel",               "Fire1",
    "Mouse X",              "Mouse Y",
};

// One key or button; a release in the same frame as its press waits for the next BeginFrame, so no tap is lost.
struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
    bool releasePending = false;

    // Finishes a tap that Write put off: a press and release inside frame 1 read as held and down
    // there, then as up and not held in frame 2.
    void Begin() {
        down = false;
        up = false;
        if (releasePending) {
            releasePending = false;
            held = false;
            up = true;
        }
    }
    // Edges come only from a change of state, so writing the same value again does nothing. A
    // press that follows a pending release cancels it, and the two taps merge into one hold
    // without a second down.
    void Write(bool pressed) {
        if (pressed) {
            releasePending = false;
            if (!held) {
                held = true;
                down = true;
            }
        } else if (held && !releasePending) {
            if (down) {
                releasePending = true;
            } else {
                held = false;
                up = true;
            }
        }
    }
};

struct State {
    std::array<Switch, kKeyCount> keys{};
    std::array<Switch, kNames.size()> buttons{};
    std::array<float, kNames.size()> axes{};
    glm::vec2 mouseDelta{0.0f};
    // Unknown names already reported; looked up by string_view so repeats do not allocate.
    std::set<std::string, std::less<>> reported;
};

State& S() {
    static State state;
    return state;
}

// One past the last valid index, so callers must compare against it before indexing the arrays.
constexpr std::size_t kNotFound = kNames.size();

std::size_t Find(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return i;
    auto& reported = S().reported;
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        Log::Warning("input: unknown axis or button '", name, "' (reads as 0 and is ignored)");
    }
    return kNotFound;
}

// Null for Key::Count and beyond, which the getters turn into false.
const Switch* KeySwitch(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyCount ? &S().keys[index] : nullptr;
}

const Switch* ButtonSwitch(std::string_view name) {
    const auto index = Find(name);
    return index != kNotFound ? &S().buttons[index] : nullptr;
}

}  // namespace

bool Input::GetKey(Key key) {
    const auto* s = KeySwitch(key);
    return s && s->held;
}

bool Input::GetKeyDown(Key key) {
    const auto* s = KeySwitch(key);
    return s && s->down;
}

bool Input::GetKeyUp(Key key) {
    const auto* s = KeySwitch(key);
    return s && s->up;
}

float Input::GetAxis(std::string_view name) {
    const auto index = Find(name);
    return index != kNotFound ? S().axes[index] : 0.0f;
}

bool Input::GetButton(std::string_view name) {
    const auto* s = ButtonSwitch(name);
    return s && s->held;
}

bool Input::GetButtonDown(std::string_view name) {
    const auto* s = ButtonSwitch(name);
    return s && s->down;
}

bool Input::GetButtonUp(std::string_view name) {
    const auto* s = ButtonSwitch(name);
    return s && s->up;
}

glm::vec2 Input::mouseDelta() { return S().mouseDelta; }

// Axes are left alone because a source may write them only on change; clearing them would drop a
// stick that is held still.
void Input::BeginFrame() {
    auto& state = S();
    for (auto& key : state.keys) key.Begin();
    for (auto& button : state.buttons) button.Begin();
    state.mouseDelta = glm::vec2(0.0f);
}

void Input::SetKey(Key key, bool held) {
    const auto index = static_cast<std::size_t>(key);
    if (index < kKeyCount) S().keys[index].Write(held);
}

void Input::SetAxis(std::string_view name, float value) {
    const auto index = Find(name);
    if (index != kNotFound) S().axes[index] = value;
}

void Input::SetButton(std::string_view name, bool held) {
    const auto index = Find(name);
    if (index != kNotFound) S().buttons[index].Write(held);
}

void Input::AddMouseDelta(glm::vec2 delta) { S().mouseDelta += delta; }

void Input::Reset() { S() = State{}; }

// Does not go through Find, so a mere check neither logs a warning nor marks the name as reported.
bool Input::IsKnownName(std::string_view name) {
    for (auto known : kNames)
        if (known == name) return true;
    return false;
}

}  // namespace platform
