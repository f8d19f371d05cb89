#pragma once
#include <glm/vec2.hpp>

#include <string_view>

#include "platform/input/Key.h"

namespace platform {

// This frame's input: sources write it after BeginFrame, the game reads it; Down and Up last exactly one frame.
class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // Unknown names read 0 / false and are reported once each.
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Pointer motion accumulated since BeginFrame, in pixels.
    static glm::vec2 mouseDelta();

    // Clears edges and the mouse delta; a key pressed and released within the last frame gets its Up now.
    static void BeginFrame();
    static void SetKey(Key key, bool held);
    // Holds until set again; independent of the button state of the same name.
    static void SetAxis(std::string_view name, float value);
    static void SetButton(std::string_view name, bool held);
    static void AddMouseDelta(glm::vec2 delta);
    // Everything released without edges, axes 0, and unknown names forgotten (reported again); for a new World.
    static void Reset();

    static bool IsKnownName(std::string_view name);
};

}  // namespace platform
