/*
 * Checks the text and numbers that name players, levels and scores before they are used as
 * records. Level names for tables and achievements share one path: match the prefix, then parse
 * the strict number after it. Display names are decoded by hand from UTF-8, one code point per
 * pass, and the first problem found is returned as the message.
 */
#include "records/Validation.h"

#include <charconv>
#include <cstdint>

namespace records {
namespace {

// A level number as the game writes it: 1 to 30, decimal, no sign and no leading zero.
std::optional<int> LevelNumber(std::string_view digits) {
    // The two-digit cap keeps the parse from overflowing, and refusing a leading zero leaves one
    // spelling per level: "7" passes, "07" does not.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
    int level = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    // from_chars stops quietly at the first non-digit, so "1x" parses as 1 and only the end check
    // refuses it.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (level < 1 || level > kLevels) return std::nullopt;
    return level;
}

std::optional<int> LevelAfter(std::string_view text, std::string_view prefix) {
    // substr shortens its piece when the text ends early, so a text shorter than the prefix just
    // compares unequal.
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    return LevelNumber(text.substr(prefix.size()));
}

}  // namespace

std::optional<int> LevelOfTable(std::string_view table) { return LevelAfter(table, kTablePrefix); }

std::optional<int> LevelOfAchievement(std::string_view achievement) {
    return LevelAfter(achievement, kAchievementPrefix);
}

// Takes long long so that a value too large for int can be tested before it is narrowed.
bool IsScore(long long score) { return score >= 0 && score <= kMaxScore; }

std::string NameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    // Far more bytes than 24 characters can take: refuse before decoding.
    if (name.size() > static_cast<std::size_t>(kMaxNameCharacters) * 4) return "the name is too long";
    int characters = 0;
    bool onlySpaces = true;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        int length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return "the name is not valid UTF-8";
        }
        if (i + static_cast<std::size_t>(length) > name.size()) return "the name is not valid UTF-8";
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return "the name is not valid UTF-8";
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's range are not UTF-8.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length; C0 80 decodes to 0, below the 0x80 a two-byte
        // form must reach.
        if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return "the name is not valid UTF-8";
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029)
            return "the name holds a control character";
        // Only U+0020 counts as a space here; a name made of other blank characters passes.
        if (code != ' ') onlySpaces = false;
        ++characters;
        i += static_cast<std::size_t>(length);
    }
    if (characters > kMaxNameCharacters) return "the name is too long";
    if (onlySpaces) return "the name is only spaces";
    return {};
}

}  // namespace records
