#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Keyboard keys and mouse buttons the game can read. Names (KeyName) are the enumerator names.
enum class Key : std::uint8_t {
    Return, Escape, Space, Backspace, Tab, Delete,
    LeftControl, RightControl, LeftShift, RightShift, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Mouse0, Mouse1, Mouse2,
    Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// Exact, case-sensitive match of an enumerator name ("Return", "F8", "Alpha3"); nullopt for anything else.
std::optional<Key> KeyFromName(std::string_view name);
// "" for Key::Count or a value outside the enumeration.
std::string_view KeyName(Key key);

}  // namespace platform
