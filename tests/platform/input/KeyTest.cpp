/*
 * Checks that the mapping between keys and their names works in both directions. Walking the key
 * values below kKeyCount proves that names are present, unique and reversible, and a table then
 * pins a sample of them to fixed spellings.
 */
#include "platform/input/Key.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(KeyTest, EveryKeyHasOneNameThatMapsBack) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        const auto name = KeyName(key);
        ASSERT_FALSE(name.empty()) << i;
        // insert reports false in second when the name was already there.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(KeyFromName(name), key) << name;
    }
    EXPECT_EQ(KeyName(Key::Count), "");
}

TEST(KeyTest, NamesAreTheEnumeratorNames) {
    const struct {
        const char* name;
        Key key;
    } cases[] = {
        {"Return", Key::Return},       {"Escape", Key::Escape},         {"Space", Key::Space},
        {"Backspace", Key::Backspace}, {"LeftControl", Key::LeftControl}, {"RightControl", Key::RightControl},
        {"UpArrow", Key::UpArrow},     {"RightArrow", Key::RightArrow}, {"F1", Key::F1},
        {"F8", Key::F8},               {"F12", Key::F12},               {"Alpha0", Key::Alpha0},
        {"Alpha9", Key::Alpha9},       {"A", Key::A},                   {"Z", Key::Z},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    // Near misses: lookup is exact, so a different case, a trailing space or a number out of range
    // finds no key, and neither does the Count sentinel.
    for (const char* bad : {"", "return", "RETURN", "F13", "Alpha10", "Count", "Return ", "AA"})
        EXPECT_EQ(KeyFromName(bad), std::nullopt) << "'" << bad << "'";
}

}  // namespace
}  // namespace platform
