#pragma once
#include <string>

namespace game {

// Whether the display that DISPLAY or WAYLAND_DISPLAY names is there: its server's socket accepts a connection.
// Nothing is initialised, so a stale name costs a failed connect and no more.
class DisplayProbe {
public:
    // False with `why` ("no display found", "DISPLAY=:99 does not answer") when no named display answers. A name
    // of a form it does not know counts as answering; opening the window then says what is wrong.
    static bool Answers(std::string& why);
    // "x11", "wayland" or both ("x11,wayland"): the SDL video drivers for the displays that are named.
    static std::string NamedDrivers();

    static constexpr int kTcpTimeoutMs = 2000;  // for a display on another host
};

}  // namespace game
