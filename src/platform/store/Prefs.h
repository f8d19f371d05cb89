#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Persistent int and string settings in a JSON file; main thread only. Reading the other type gives the default.
class Prefs {
public:
    // Loads `file`, following symbolic links. Missing is empty. A regular file that cannot be read or parsed, or is
    // larger than kMaxFileBytes, is moved to <file>.corrupt-<N> (first free N) with one warning. Any other kind of
    // path (folder, device, FIFO, link loop) is left alone with one warning: the store then lives in memory and
    // every Save fails. Temporary files of saves killed midway are removed.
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

    // Other: a value of another JSON type (real, bool, null, array, object, an integer beyond int), kept as read so
    // that a key written by a later version survives a save; GetInt and GetString give the default for it.
    enum class Type { Missing, Int, String, Other };
    static Type TypeOf(std::string_view key);
    // Removes `key` with one warning naming it, its stored value and `why`; nothing when it is absent.
    static void DropKey(std::string_view key, std::string_view why);

    // Atomic: a crash at any instant leaves the old or the new file. A symbolic link stays a link: its target is
    // replaced. False with one logged error on failure.
    static bool Save();
    // Failed saves since the last Open or UseMemoryOnly.
    static int SaveErrorCount();

    // $XDG_CONFIG_HOME/vrrunner/prefs.json, else $HOME/.config/vrrunner/prefs.json, else vrrunner/prefs.json.
    static std::filesystem::path DefaultPath();
    // Empty when memory-only.
    static std::filesystem::path CurrentPath();

    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // Called by Save after the temporary file is written and flushed, before it replaces the old one; null for none.
    static void SetBeforeRenameHookForTests(void (*hook)());
};

}  // namespace platform
