/*
 * Turns SDL events and gamepad state into Input writes once per frame. OnInput first drains the
 * event queue into keys, mouse motion, the quit flag and the window size; UpdateAxes then derives
 * the axes from those fresh keys and the pad. Input::BeginFrame must run before OnInput, or the
 * previous frame's edges and mouse motion carry over. Apart from the mouse axes, derived values
 * are written only when they change.
 */
#include "platform/input/SDLInputSource.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace platform {
namespace {

// Scancodes name physical positions, so WASD stays in place on other keyboard layouts. The ranges
// rely on letters, digits and function keys being consecutive in Key as well: SDL_SCANCODE_3 is 2
// past SDL_SCANCODE_1 and gives Alpha1 + 2 = Alpha3.
std::optional<Key> KeyOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL orders the digits 1 to 9 and then 0, while Key starts with Alpha0, so zero cannot
        // join the range above.
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        default: return std::nullopt;
    }
}

// A stick value with its dead zone removed, -1..1.
float Stick(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    constexpr float kDead = 0.15f;
    if (std::fabs(v) < kDead) return 0;
    // Rescales what is left so the output starts from 0 at the edge of the dead zone instead of
    // jumping to 0.15: raw 16384 is about 0.5 and gives 0.35 / 0.85, about 0.41. The clamp catches
    // raw -32768, which lies just past -1.
    return std::clamp((v - std::copysign(kDead, v)) / (1 - kDead), -1.0f, 1.0f);
}

}  // namespace

SDLInputSource::SDLInputSource(World&) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning("no gamepad support: ", SDL_GetError());
    OpenGamepads();
}

SDLInputSource::~SDLInputSource() {
    if (gamepad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(gamepad_));
}

// Keeps one pad at a time, the first that opens. With one already open it does nothing, so
// repeated device-added events cannot leak a handle.
void SDLInputSource::OpenGamepads() {
    if (gamepad_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        gamepad_ = SDL_GameControllerOpen(i);
        if (gamepad_) {
            Log::Info("gamepad: ", SDL_GameControllerName(static_cast<SDL_GameController*>(gamepad_)));
            return;
        }
    }
}

// Several resizes between calls collapse into the last size; with none, width and height are left
// untouched.
bool SDLInputSource::TakeResize(int& width, int& height) {
    if (!resized_) return false;
    resized_ = false;
    width = width_;
    height = height_;
    return true;
}

void SDLInputSource::OnInput(World&) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    resized_ = true;
                    width_ = e.window.data1;
                    height_ = e.window.data2;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is no new press, and passing it on could press a key again that
                // other input has released meanwhile.
                if (e.key.repeat) break;
                if (e.key.keysym.scancode == SDL_SCANCODE_LCTRL) {
                    // Left Ctrl is also what the mouse button and the pad's trigger press (UpdateAxes).
                    ctrlHeld_ = e.type == SDL_KEYDOWN;
                    break;
                }
                if (auto k = KeyOf(e.key.keysym.scancode)) Input::SetKey(*k, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (e.button.button == SDL_BUTTON_LEFT) Input::SetKey(Key::Mouse0, down);
                if (e.button.button == SDL_BUTTON_RIGHT) Input::SetKey(Key::Mouse1, down);
                if (e.button.button == SDL_BUTTON_MIDDLE) Input::SetKey(Key::Mouse2, down);
                break;
            }
            case SDL_MOUSEMOTION:
                Input::AddMouseDelta({static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
                break;
            case SDL_CONTROLLERDEVICEADDED: OpenGamepads(); break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (gamepad_) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(gamepad_));
                    gamepad_ = nullptr;
                }
                OpenGamepads();
                break;
            default: break;
        }
    }
    // Runs once the queue is empty, so that it sees the frame's key changes and its full mouse
    // motion.
    UpdateAxes();
}

void SDLInputSource::UpdateAxes() {
    auto key = [](Key k) { return Input::GetKey(k) ? 1.0f : 0.0f; };
    // Opposite keys cancel out; D with RightArrow sums to 2, which the clamp below brings back to
    // 1.
    float h = key(Key::D) + key(Key::RightArrow) - key(Key::A) - key(Key::LeftArrow);
    float v = key(Key::W) + key(Key::UpArrow) - key(Key::S) - key(Key::DownArrow);
    // Uses ctrlHeld_ and not Key::LeftControl: that key is also pressed from here, and reading it
    // back would keep the trigger pulled after a single click.
    float trigger = std::max(ctrlHeld_ ? 1.0f : 0.0f, key(Key::Mouse0));
    float triggerLeft = key(Key::Mouse1);
    float sx = 0, sy = 0, rx = 0, ry = 0;
    bool click = false;
    if (auto* pad = static_cast<SDL_GameController*>(gamepad_)) {
        sx = Stick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
        // SDL's stick Y grows downward; the sign is turned so that up is positive, like W.
        sy = -Stick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        rx = Stick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
        ry = -Stick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
        trigger = std::max(trigger, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f);
        triggerLeft = std::max(triggerLeft, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f);
        click = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START) != 0;
        bool a = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) != 0;
        if (a != padReturn_) Input::SetKey(Key::Return, a);  // A starts the selected level like Return
        padReturn_ = a;
        // The larger deflection wins, so a stick cannot weaken a fully pressed key.
        if (std::fabs(sx) > std::fabs(h)) h = sx;
        if (std::fabs(sy) > std::fabs(v)) v = sy;
    }
    // Without a headset the blaster fires on left Ctrl: the mouse button and the pad's right trigger press it too.
    const bool fire = ctrlHeld_ || trigger > 0.5f;
    // The pad trigger counts from just over half way: raw 16384 fires, 16383 does not.
    if (fire != fireKey_) Input::SetKey(Key::LeftControl, fire);
    fireKey_ = fire;
    // Only changes are written, so a scripted input may drive the same names between them.
    const float values[kAxisCount] = {std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f),
                                      std::clamp(trigger, 0.0f, 1.0f), std::clamp(triggerLeft, 0.0f, 1.0f),
                                      sx, sy, rx, ry};
    // Must keep the order of values above, since both arrays and lastAxes_ share one index.
    static constexpr const char* kNames[kAxisCount] = {"Horizontal", "Vertical", "triggerDerecho", "triggerIzquierdo",
                                                       "stickIzquierdoHorizontal", "stickIzquierdoVertical",
                                                       "stickDerechoHorizontal", "stickDerechoVertical"};
    for (int i = 0; i < kAxisCount; ++i) {
        if (values[i] != lastAxes_[i]) Input::SetAxis(kNames[i], values[i]);
        lastAxes_[i] = values[i];
    }
    if (click != lastClick_) Input::SetButton("clickEnTrackpad", click);
    lastClick_ = click;
    // Written every frame, because a still mouse has to bring these axes back to 0.
    glm::vec2 m = Input::mouseDelta();
    Input::SetAxis("Mouse X", m.x);
    Input::SetAxis("Mouse Y", m.y);
}

}  // namespace platform
