#include "platform/core/Printable.h"

namespace platform {

std::string Printable::Excerpt(std::string_view text, std::size_t maxChars) {
    constexpr std::string_view kCut = "...";
    constexpr char kHex[] = "0123456789abcdef";
    const std::size_t room = maxChars > kCut.size() ? maxChars - kCut.size() : 0;
    std::string out;
    std::size_t keep = 0;  // length of `out` up to the last whole character that leaves room for the cut mark
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
        if (out.size() <= room) keep = out.size();
        if (out.size() > maxChars) {
            out.resize(keep);
            out += kCut;
            break;
        }
    }
    return out;
}

}  // namespace platform
