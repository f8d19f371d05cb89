/*
 * Checks the rules for table names, achievement names, player names and scores, mostly with inputs
 * on either side of a limit. The functions are called directly, without a store or a database.
 */
#include "records/Validation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RecordsValidation, TableNamesAreOnlyTheGamesOwnForm) {
    // Levels run from 1 to 30, and the whole string has to match. "07" is refused, so each level
    // has exactly one spelling.
    struct Case {
        const char* name;
        int level;  // 0: refused
    } cases[] = {{"2Leaderboard_Level_1", 1},  {"2Leaderboard_Level_30", 30}, {"2Leaderboard_Level_0", 0},
                 {"2Leaderboard_Level_31", 0}, {"2Leaderboard_Level_07", 0},  {"2Leaderboard_Level_", 0},
                 {"2Leaderboard_Level_1x", 0}, {"2Leaderboard_Level_-1", 0},  {"2leaderboard_level_1", 0},
                 {"2Leaderboard_Level_1'; DROP TABLE scores; --", 0},         {"", 0}};
    for (const Case& c : cases) {
        // A refusal is an empty optional, shown here as 0. No accepted name can give 0, since
        // level 0 is itself refused.
        const auto level = records::LevelOfTable(c.name);
        EXPECT_EQ(level.value_or(0), c.level) << c.name;
    }
    EXPECT_EQ(records::LevelOfAchievement("Level 12").value_or(0), 12);
    EXPECT_FALSE(records::LevelOfAchievement("Level 12 ").has_value());
}

TEST(RecordsValidation, NamesAreBoundedValidUtf8WithoutControls) {
    // 24 characters pass and 25 fail; both cases are ASCII, so they do not show whether bytes or
    // characters are counted.
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {{"ana", true},
                 {"Jos\xC3\xA9", true},                 // é
                 {"\xE7\x8E\xA9\xE5\xAE\xB6", true},    // 玩家
                 {"\xF0\x9F\x8E\xAE pilot", true},      // 🎮
                 {std::string(24, 'a'), true},
                 {std::string(25, 'a'), false},
                 {"", false},
                 {"   ", false},
                 {"a\nb", false},
                 {"a\x7F", false},
                 {"\xC2\x85", false},                   // NEL
                 {"\xC0\xAF", false},                   // overlong '/'
                 {"\xED\xA0\x80", false},               // surrogate
                 {"\xF4\x90\x80\x80", false},           // past U+10FFFF
                 {"abc\xE2\x82", false},                // cut short
                 {"\xFF", false}};
    // NameProblem answers with a text, and an empty one means that the name is acceptable.
    for (const Case& c : cases) EXPECT_EQ(records::NameProblem(c.name).empty(), c.valid) << c.name;
}

TEST(RecordsValidation, ScoresRunFromZeroToTheCap) {
    EXPECT_TRUE(records::IsScore(0));
    EXPECT_TRUE(records::IsScore(records::kMaxScore));
    EXPECT_FALSE(records::IsScore(-1));
    // Widened before adding 1, so the sum cannot overflow even if the cap is the largest int.
    EXPECT_FALSE(records::IsScore(static_cast<long long>(records::kMaxScore) + 1));
}

}  // namespace
