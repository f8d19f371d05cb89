/*
 * Keeps the settings in one process-wide map and moves them between memory and a JSON file. Open
 * fills the map, the getters and setters touch only memory, and Save writes the whole map back.
 * Open also decides whether the path may be replaced at all; a refusal is remembered and makes
 * each later Save fail. Save writes a temporary file beside the target, flushes it, renames it
 * over the target and flushes the folder, and that order is what keeps either the old or the new
 * file whole after a crash. There is no locking.
 */
#include "platform/store/Prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/FileText.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, std::string, nlohmann::json>;
using Values = std::map<std::string, Value, std::less<>>;

// The state behind all the static methods of Prefs. Open and UseMemoryOnly reset everything in it
// except beforeRename, which stays until it is set again.
struct Store {
    fs::path file;  // empty: memory only
    Values values;
    std::string refusal;  // why the path is no file the store may replace; empty when it may
    int saveErrors = 0;
    void (*beforeRename)() = nullptr;
};

// A function-local static, built on first use, so static initialization order in other code does
// not matter.
Store& S() {
    static Store store;
    return store;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Why the text is not a store, or nullopt when it is one (then `out` holds its values).
std::optional<std::string> ParseStore(const std::string& text, Values& out) {
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "not a JSON object";
    for (const auto& [key, value] : doc.items()) {
        // Unsigned numbers are compared as unsigned before any signed read: 18446744073709551615
        // read as int64 would wrap to -1 and pass for an int. Here it fails the first range test,
        // is kept out of the second by is_number_unsigned, and ends up stored as raw JSON.
        if (value.is_string()) {
            out.emplace(key, value.get<std::string>());
        } else if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
            out.emplace(key, static_cast<int>(value.get<std::uint64_t>()));
        } else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() >= INT_MIN &&
                   value.get<std::int64_t>() <= INT_MAX) {
            out.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        } else {
            out.emplace(key, value);
        }
    }
    return std::nullopt;
}

// `file` with the symbolic links of its last component followed; nullopt for a loop.
std::optional<fs::path> FollowLinks(const fs::path& file) {
    fs::path at = file;
    // The bound is what detects a loop. A chain of 39 links still resolves; one of 40 or more
    // counts as a loop.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        // A path that does not exist is not a link either, so a dangling link yields its missing
        // target, which Save can then create.
        if (fs::symlink_status(at, ec).type() != fs::file_type::symlink) return at;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) return at;
        // A relative target counts from the folder of the link, not from the working directory:
        // /a/prefs.json pointing to ../b/p.json becomes /a/../b/p.json.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return std::nullopt;
}

// Why `target` may not be replaced by a save, or empty when it may (a regular file or nothing yet).
std::string NotAFile(const fs::path& target) {
    if (!target.has_filename()) return "it does not name a file";
    struct stat info {};
    // A failing lstat counts as "nothing yet"; if the cause is something else, such as a folder
    // without access, the later open or create reports it.
    if (::lstat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return "it is " + FileText::KindOfMode(info.st_mode) + ", not a file";
}

fs::path TempFor(const fs::path& target, pid_t pid) {
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(pid);
    return temp;
}

// Temporary files of saves that were killed before their rename. A live process other than this one may be saving.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    std::vector<fs::path> stale;
    std::error_code ec;
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string digits = name.substr(prefix.size());
        const auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
        // At most nine digits: 999999999 still fits a 32-bit pid_t, so neither stol nor the cast
        // can overflow. Names with anything but digits after the prefix are not ours to delete.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), isDigit)) continue;
        const auto pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does but
        // belongs to another user. A file with our own id is stale, since Open runs while no Save
        // of this process is under way, so an earlier process with the same id left it.
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == fs::file_type::regular) stale.push_back(it->path());
    }
    // Removed after the walk, so that the folder is not changed while it is being iterated.
    for (const auto& path : stale) fs::remove(path, ec);
}

// Moves the unreadable regular file `target` aside, unless it is no longer the file that was read (`device`/`inode`,
// 0 when it could not be opened).
void SetAside(const fs::path& file, const fs::path& target, std::uint64_t device, std::uint64_t inode,
              const std::string& reason) {
    struct stat info {};
    // lstat, so that a link put there in the meantime is seen as a link and left alone.
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (inode != 0 && (static_cast<std::uint64_t>(info.st_dev) != device ||
                        static_cast<std::uint64_t>(info.st_ino) != inode))) {
        Log::Warning("preferences file ", Quoted(file), " is unreadable (", reason,
                     ") and changed while being read; leaving it alone and starting from defaults");
        return;
    }
    fs::path aside;
    std::error_code ec;
    // Earlier copies are never overwritten: with .corrupt-1 and .corrupt-2 present the file
    // becomes .corrupt-3. symlink_status makes a dangling link count as taken too.
    for (int n = 1;; ++n) {
        aside = target;
        aside += ".corrupt-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    if (std::rename(target.c_str(), aside.c_str()) == 0)
        Log::Warning("preferences file ", Quoted(file), " is unreadable (", reason, "); moved it to ", Quoted(aside),
                     " and starting from defaults");
    else
        Log::Warning("preferences file ", Quoted(file), " is unreadable (", reason, ") and could not be moved to ",
                     Quoted(aside), " (", std::strerror(errno), "); starting from defaults");
}

// Makes a completed rename durable. Filesystems that cannot sync a directory report EINVAL; that is not a failure.
bool SyncDirectory(const fs::path& dir, int& error) {
    // A bare file name has an empty parent path, which means the working directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // Copied before close can change errno; it has meaning only when the result is false.
    error = errno;
    ::close(fd);
    return ok;
}

// Loops because write may take only part of the data. On false, errno holds the reason.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 sets no errno, so one is supplied for the caller's message.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The value as one line of JSON for the log: strings come quoted, with line breaks escaped, and
// invalid UTF-8 is replaced because dump would otherwise throw. Text of 100 bytes is shown as its
// first 60 and "...".
std::string ValueText(const Value& value) {
    constexpr std::size_t kShown = 60;
    std::string text = std::visit(
        [](const auto& v) {
            return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        },
        value);
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}

}  // namespace

void Prefs::Open(const fs::path& file) {
    auto& store = S();
    // The old state is dropped before anything can fail, so each early return below leaves an
    // empty store that already knows its path.
    store.file = file;
    store.values.clear();
    store.refusal.clear();
    store.saveErrors = 0;
    const auto refuse = [&](const std::string& why) {
        store.refusal = why;
        Log::Warning("preferences path ", Quoted(file), " cannot hold the settings (", why,
                     "); leaving it alone and keeping settings in memory only");
    };

    const auto target = FollowLinks(file);
    if (!target) return refuse("it is a symbolic link that loops");
    if (auto why = NotAFile(*target); !why.empty()) return refuse(why);
    // Only after the checks above, since the prefix to search for is built from the target's file
    // name.
    RemoveStaleTemporaries(*target);

    using Outcome = FileText::RegularRead::Outcome;
    auto read = FileText::ReadRegular(*target, kMaxFileBytes);
    switch (read.outcome) {
        // No refusal is set, so the first Save creates the file.
        case Outcome::Missing: return;
        case Outcome::NotRegular: return refuse("it is " + read.kind + ", not a file");
        case Outcome::TooLarge:
            return SetAside(file, *target, read.device, read.inode,
                            "larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB");
        case Outcome::Failed:
            // Not opened, so its type comes from the path: only a regular file is set aside.
            if (auto why = NotAFile(*target); !why.empty()) return refuse(why);
            return SetAside(file, *target, read.device, read.inode, std::strerror(read.error));
        case Outcome::Read: break;
    }
    // Parsed into a local map, so the store changes only once the whole text has been accepted.
    Values loaded;
    if (const auto problem = ParseStore(read.text, loaded))
        return SetAside(file, *target, read.device, read.inode, *problem);
    store.values = std::move(loaded);
}

void Prefs::UseMemoryOnly() {
    S().file.clear();
    S().values.clear();
    S().refusal.clear();
    S().saveErrors = 0;
}

bool Prefs::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

// Nothing is converted: a stored string "5" gives the default, as does a number kept as raw JSON.
int Prefs::GetInt(std::string_view key, int defaultValue) {
    const auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const auto it = S().values.find(key);
    if (it == S().values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

// Replaces a value of any type, and only in memory; the file changes at the next Save.
void Prefs::SetInt(std::string_view key, int value) {
    auto& values = S().values;
    if (auto it = values.find(key); it != values.end())
        it->second = value;
    else
        values.emplace(std::string(key), value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    auto& values = S().values;
    auto it = values.find(key);
    if (it == values.end()) {
        // Built as std::string so that the variant takes its string alternative, the one GetString
        // and TypeOf look for.
        values.emplace(std::string(key), std::string(value));
    } else if (auto* text = std::get_if<std::string>(&it->second)) {
        text->assign(value);
    } else {
        it->second = std::string(value);
    }
}

void Prefs::DeleteKey(std::string_view key) {
    auto& values = S().values;
    if (auto it = values.find(key); it != values.end()) values.erase(it);
}

void Prefs::DeleteAll() { S().values.clear(); }

Prefs::Type Prefs::TypeOf(std::string_view key) {
    const auto it = S().values.find(key);
    if (it == S().values.end()) return Type::Missing;
    if (std::holds_alternative<int>(it->second)) return Type::Int;
    if (std::holds_alternative<std::string>(it->second)) return Type::String;
    return Type::Other;
}

// Logs before erasing, because the message reads the stored value. The file keeps the key until
// the next Save.
void Prefs::DropKey(std::string_view key, std::string_view why) {
    auto& store = S();
    const auto it = store.values.find(key);
    if (it == store.values.end()) return;
    Log::Warning("preferences", store.file.empty() ? std::string() : " file " + Quoted(store.file), ": ignoring '",
                 key, "' = ", ValueText(it->second), " (", why, ")");
    store.values.erase(it);
}

bool Prefs::Save() {
    auto& store = S();
    if (store.file.empty()) return true;
    const fs::path& file = store.file;
    // Each failing exit goes through here, so one failed Save adds exactly one to the count and
    // one line to the log.
    const auto fail = [&](const std::string& what) {
        ++store.saveErrors;
        Log::Error("cannot save preferences to ", Quoted(file), ": ", what);
        return false;
    };
    if (!store.refusal.empty()) return fail(store.refusal);
    // Links and file type are looked at again, since the path may have changed since Open.
    const auto followed = FollowLinks(file);
    if (!followed) return fail("it is a symbolic link that loops");
    const fs::path& target = *followed;
    if (auto why = NotAFile(target); !why.empty()) return fail(why);

    // The whole text is built before the disk is touched. Raw JSON values go back in as they were
    // read.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : store.values)
        std::visit([&, &key = key](const auto& v) { doc[key] = v; }, value);
    // Invalid UTF-8 in a value is replaced rather than failing the save.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return fail("cannot create folder " + Quoted(dir) + ": " + ec.message());
    }

    const fs::path temp = TempFor(target, ::getpid());
    // O_TRUNC empties a leftover with the same name, and O_NOFOLLOW makes the open fail on a
    // symbolic link instead of writing through it.
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) return fail("cannot create " + Quoted(temp) + ": " + std::strerror(errno));
    // The new file keeps the permissions the player gave the old one.
    if (struct stat old {}; ::stat(target.c_str(), &old) == 0) (void)::fchmod(out, old.st_mode & 07777);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at an incomplete file.
    const bool written = WriteAll(out, text) && ::fsync(out) == 0;
    // Kept because close may overwrite errno. Below, a failed write or fsync reports this value
    // and a failed close reports the current one.
    const int writeErrno = errno;
    const bool closed = ::close(out) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeErrno;
        std::remove(temp.c_str());
        return fail("cannot write " + Quoted(temp) + ": " + std::strerror(error));
    }

    if (store.beforeRename) store.beforeRename();

    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        std::remove(temp.c_str());
        return fail("cannot replace it with " + Quoted(temp) + ": " + std::strerror(error));
    }
    // At this point the new contents are already in place; false means only that the rename may
    // not survive a crash.
    if (int error = 0; !SyncDirectory(dir, error))
        return fail("the file was replaced but its folder could not be flushed: " + std::string(std::strerror(error)));
    return true;
}

int Prefs::SaveErrorCount() { return S().saveErrors; }

fs::path Prefs::DefaultPath() {
    const fs::path tail = fs::path("vrrunner") / "prefs.json";
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config && fs::path(config).is_absolute())
        return fs::path(config) / tail;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / tail;
    return tail;
}

// The path as given to Open, not the target of a link, and still set when Open refused it.
fs::path Prefs::CurrentPath() { return S().file; }

void Prefs::SetBeforeRenameHookForTests(void (*hook)()) { S().beforeRename = hook; }

}  // namespace platform
