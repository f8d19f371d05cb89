#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Persistent int and string settings in a JSON file; main thread only. Reading the other type gives the default.
class Prefs {
public:
    // Loads `file`: missing is empty; unreadable is moved to <file>.corrupt-<N> (first free N) with one warning.
    static void Open(const std::filesystem::path& file);
    // An empty store with no file behind it (the initial state); Save then does nothing and succeeds.
    static void UseMemoryOnly();

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Atomic: a crash at any instant leaves the old or the new file. False with one logged error on failure.
    static bool Save();

    // $XDG_CONFIG_HOME/vrrunner/prefs.json, else $HOME/.config/vrrunner/prefs.json, else vrrunner/prefs.json.
    static std::filesystem::path DefaultPath();
    // Empty when memory-only.
    static std::filesystem::path CurrentPath();

    // Called by Save after the temporary file is written and flushed, before it replaces the old one; null for none.
    static void SetBeforeRenameHookForTests(void (*hook)());
};

}  // namespace platform
