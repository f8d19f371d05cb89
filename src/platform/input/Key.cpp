/*
 * Translates between Key values and their names through one table whose positions are the
 * enumerator values, searched linearly one way and indexed directly the other.
 */
#include "platform/input/Key.h"

#include <array>

namespace platform {
namespace {
// Indexed by the enumerator value; the order must follow Key exactly.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Return", "Escape", "Space", "Backspace", "Tab", "Delete",
    "LeftControl", "RightControl", "LeftShift", "RightShift", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Mouse0", "Mouse1", "Mouse2",
};
// A missing name would leave the last slot empty and fail here, and one too many would not fit the
// array. The order of the earlier names is not checked.
static_assert(kNames.back() == "Mouse2", "key name table out of step with Key");
}  // namespace

// The index found is the enumerator value: "Escape" sits at 1 and gives Key::Escape.
std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace platform
