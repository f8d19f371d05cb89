#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text from outside (a script line, an option value) made safe to repeat in a one-line message.
class Printable {
public:
    // `text` with control and non-ASCII bytes written as \xNN, cut to at most `maxChars` characters; a cut ends
    // in "...".
    static std::string Excerpt(std::string_view text, std::size_t maxChars = kLineChars);

    static constexpr std::size_t kLineChars = 80;
};

}  // namespace platform
