#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace records {

inline constexpr int kLevels = 30;
// Leaderboards are named this prefix followed by the level, 1 to 30, in decimal without leading zeros.
inline constexpr std::string_view kTablePrefix = "2Leaderboard_Level_";
// Achievements are named this prefix followed by the level.
inline constexpr std::string_view kAchievementPrefix = "Level ";
// Above anything a run can score, even on the longest track a player may bring; a post above it is forged.
inline constexpr int kMaxScore = 10'000'000;
// Display names: 1 to 24 characters (code points) of valid UTF-8, no control characters, not only spaces.
inline constexpr int kMaxNameCharacters = 24;
// The most entries one leaderboard request may ask for.
inline constexpr int kMaxListing = 50;

// The level of a table name of the game's form, or nothing.
std::optional<int> LevelOfTable(std::string_view table);
std::optional<int> LevelOfAchievement(std::string_view achievement);
bool IsScore(long long score);
// Empty when `name` is a valid display name, else what is wrong with it.
std::string NameProblem(std::string_view name);

}  // namespace records
