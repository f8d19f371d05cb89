#pragma once
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace platform {

// Numbers written by people (scripts, the command line), read the same whatever the locale.
class NumberText {
public:
    // The whole of `text` as a T: an optional leading '+', no spaces, a finite value in T's range. `out` is left
    // as it was when false.
    template <class T>
    static bool Parse(std::string_view text, T& out) {
        if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
        if (text.empty()) return false;
        T value{};
        const char* end = text.data() + text.size();
        const auto [stop, ec] = std::from_chars(text.data(), end, value);
        if (ec != std::errc() || stop != end) return false;
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(value)) return false;
        out = value;
        return true;
    }
};

}  // namespace platform
