/*
 * Builds the per-user music path from the environment and scans a given folder for a level's
 * replacement track. An empty path from the first step makes the second return nothing. No state
 * is kept, so each lookup reads the directory again.
 */
#include "platform/audio/UserMusicFolder.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

namespace {

std::string Lower(std::string s) {
    // Only ASCII letters change, so UTF-8 bytes in a name pass through intact.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A set variable that is an absolute path, as the XDG base directory rules require; relative ones are ignored.
std::optional<std::filesystem::path> AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

}  // namespace

std::filesystem::path UserMusicFolder::Default() {
    if (auto data = AbsoluteFromEnv("XDG_DATA_HOME")) return *data / "vrrunner" / "music";
    if (auto home = AbsoluteFromEnv("HOME")) return *home / ".local" / "share" / "vrrunner" / "music";
    return {};
}

std::optional<std::filesystem::path> UserMusicFolder::FindLevelTrack(const std::filesystem::path& folder,
                                                                     int level) {
    if (level < 1 || level > 99 || folder.empty()) return std::nullopt;
    // The range check above keeps both digits valid: level 7 gives "level-07".
    const std::string stem = std::string("level-") + static_cast<char>('0' + level / 10) +
                             static_cast<char>('0' + level % 10);
    std::optional<std::filesystem::path> best;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Kept apart from `ec`, so one unreadable entry is skipped without ending the scan.
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const std::filesystem::path& p = it->path();
        std::string name = Lower(p.filename().string());
        std::string_view n(name);
        // The dot must follow the stem directly, so "level-031.ogg" is not taken for level 3.
        if (!n.starts_with(stem) || n.size() < stem.size() + 2 || n[stem.size()] != '.') continue;
        std::string_view ext = n.substr(stem.size() + 1);
        if (ext != "ogg" && ext != "flac" && ext != "wav" && ext != "mp3") continue;
        // Directory order is unspecified; comparing original names makes the choice repeatable,
        // with "LEVEL-03.ogg" before "level-03.flac".
        if (!best || p.filename().string() < best->filename().string()) best = p;
    }
    return best;
}

}  // namespace platform
