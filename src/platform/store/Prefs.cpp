#include "platform/store/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "platform/core/Log.h"
#include "platform/store/FileText.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

struct Store {
    fs::path file;  // empty: memory only
    Values values;
    void (*beforeRename)() = nullptr;
};

Store& S() {
    static Store store;
    return store;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Why the text is not a store, or nullopt when it is one (then `out` holds its values).
std::optional<std::string> ParseStore(const std::string& text, Values& out) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "not a JSON object";
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            out.emplace(key, value.get<std::string>());
        } else if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(INT_MAX)) return "value of '" + key + "' does not fit an int";
            out.emplace(key, static_cast<int>(n));
        } else if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n < INT_MIN || n > INT_MAX) return "value of '" + key + "' does not fit an int";
            out.emplace(key, static_cast<int>(n));
        } else {
            return "value of '" + key + "' is neither an int nor a string";
        }
    }
    return std::nullopt;
}


void SetAside(const fs::path& file, const std::string& reason) {
    fs::path aside;
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    if (std::rename(file.c_str(), aside.c_str()) == 0)
        Log::Warning("preferences file ", Quoted(file), " is unreadable (", reason, "); moved it to ", Quoted(aside),
                     " and starting from defaults");
    else
        Log::Warning("preferences file ", Quoted(file), " is unreadable (", reason, ") and could not be moved to ",
                     Quoted(aside), " (", std::strerror(errno), "); starting from defaults");
}

// Makes a completed rename durable. Filesystems that cannot sync a directory report EINVAL; that is not a failure.
bool SyncDirectory(const fs::path& dir, int& error) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    error = errno;
    ::close(fd);
    return ok;
}

}  // namespace

void Prefs::Open(const fs::path& file) {
    auto& store = S();
    store.file = file;
    store.values.clear();
    const auto text = FileText::Read(file);
    if (!text) {
        // ENOTDIR: a parent is not a folder, so there is no file to set aside; Save will say so.
        if (errno != ENOENT && errno != ENOTDIR) SetAside(file, std::strerror(errno));
        return;
    }
    Values loaded;
    if (const auto problem = ParseStore(*text, loaded)) {
        SetAside(file, *problem);
        return;
    }
    store.values = std::move(loaded);
}

void Prefs::UseMemoryOnly() {
    S().file.clear();
    S().values.clear();
}

bool Prefs::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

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

bool Prefs::Save() {
    const auto& store = S();
    if (store.file.empty()) return true;
    const fs::path& file = store.file;
    const auto fail = [&](const std::string& what) {
        Log::Error("cannot save preferences to ", Quoted(file), ": ", what);
        return false;
    };

    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : store.values)
        std::visit([&, &key = key](const auto& v) { doc[key] = v; }, value);
    // Invalid UTF-8 in a value is replaced rather than failing the save.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const fs::path dir = file.parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return fail("cannot create folder " + Quoted(dir) + ": " + ec.message());
    }

    fs::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return fail("cannot create " + Quoted(temp) + ": " + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
                         ::fsync(::fileno(out)) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeErrno;
        std::remove(temp.c_str());
        return fail("cannot write " + Quoted(temp) + ": " + std::strerror(error));
    }

    if (store.beforeRename) store.beforeRename();

    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        std::remove(temp.c_str());
        return fail("cannot replace it with " + Quoted(temp) + ": " + std::strerror(error));
    }
    if (int error = 0; !SyncDirectory(dir, error))
        return fail("the file was replaced but its folder could not be flushed: " + std::string(std::strerror(error)));
    return true;
}

fs::path Prefs::DefaultPath() {
    const fs::path tail = fs::path("vrrunner") / "prefs.json";
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config && fs::path(config).is_absolute())
        return fs::path(config) / tail;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / tail;
    return tail;
}

fs::path Prefs::CurrentPath() { return S().file; }

void Prefs::SetBeforeRenameHookForTests(void (*hook)()) { S().beforeRename = hook; }

}  // namespace platform
