/*
 * Keeps a map from server to identity in one JSON file and rewrites the whole file for each
 * change. Read opens the file once and checks type, owner, mode and size on that descriptor before
 * it parses, so the file that was checked is the file that is read. Find, Save and Forget each
 * load the map anew and keep no copy between calls. Save and Forget change one entry and pass the
 * map to Write, which fills a temporary file and renames it over the old one. The object's only
 * changing state is `noted_`, which lets a single line through to the caller.
 */
#include "records/SecretFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>

#include "records/Validation.h"

namespace records {

namespace {

// Written to the file, but Read does not look at it: raising the number alone does not turn older
// files away.
constexpr int kVersion = 1;
constexpr std::size_t kSecretHexDigits = 64;

std::string Why(int error) { return std::strerror(error); }

// Uppercase digits fail too, so a secret has a single accepted spelling.
bool IsSecret(const std::string& s) {
    if (s.size() != kSecretHexDigits) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Closes the descriptor whatever path leaves the scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// write() may take only part of the data: if it takes 4096 of 10000 bytes, the next round starts
// at offset 4096 with 5904 left. A result of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool SecretFile::Read(Identities& all, std::string& note) {
    all.clear();
    // Only the first line in the object's life reaches a caller; later ones are dropped.
    auto tell = [&](std::string line) {
        if (!noted_) note = std::move(line);
        noted_ = true;
    };
    Fd f;
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
    // from hanging on a FIFO that has no writer.
    f.fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (f.fd < 0) {
        if (errno == ENOENT) return true;
        tell("records: cannot read '" + file_.string() + "': " + Why(errno) + "; it is not used");
        return false;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        tell("records: '" + file_.string() + "' is not a regular file; it is not used");
        return false;
    }
    // Comes before the mode is changed, since a privileged process could otherwise chmod a file
    // that is not its own.
    if (st.st_uid != ::geteuid()) {
        tell("records: '" + file_.string() + "' belongs to another user; it is not used");
        return false;
    }
    // 077 picks the group and other bits: 0644 gives 044 and is tightened to 0600, while 0600
    // gives 0 and passes.
    if ((st.st_mode & 077) != 0) {
        if (::fchmod(f.fd, 0600) != 0) {
            tell("records: '" + file_.string() + "' can be read by other users and cannot be made private (" +
                 Why(errno) + "); it is not used");
            return false;
        }
        tell("records: '" + file_.string() + "' could be read by other users; it is now readable by its owner only");
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
        tell("records: '" + file_.string() + "' is larger than 1 MiB; it is not used");
        return false;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            tell("records: cannot read '" + file_.string() + "': " + Why(errno) + "; it is not used");
            return false;
        }
        if (n == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
        // Checked again while reading, because the file may have grown since fstat.
        if (text.size() > kMaxFileBytes) {
            tell("records: '" + file_.string() + "' is larger than 1 MiB; it is not used");
            return false;
        }
    }
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // Broken JSON answers true with an empty map, unlike a refused file, so callers go on as if no
    // identity were kept.
    if (json.is_discarded() || !json.is_object() || !json.contains("servers") || !json["servers"].is_object()) {
        tell("records: '" + file_.string() + "' is not readable; new identities replace it");
        return true;
    }
    for (const auto& [server, entry] : json["servers"].items()) {
        if (!entry.is_object()) continue;
        Identity id;
        if (entry.contains("name") && entry["name"].is_string()) id.name = entry["name"].get<std::string>();
        if (entry.contains("secret") && entry["secret"].is_string()) id.secret = entry["secret"].get<std::string>();
        if (entry.contains("requested") && entry["requested"].is_string())
            id.requested = entry["requested"].get<std::string>();
        if (id.requested.empty()) id.requested = id.name;
        // An entry that fails here is missing from the map, so the next Write drops it from the
        // file as well.
        if (!NameProblem(id.name).empty() || !IsSecret(id.secret)) continue;
        all.emplace(server, std::move(id));
    }
    return true;
}

bool SecretFile::Write(const Identities& all, std::string& error) {
    nlohmann::json servers = nlohmann::json::object();
    for (const auto& [server, id] : all)
        servers[server] = {{"name", id.name}, {"secret", id.secret}, {"requested", id.requested}};
    const std::string text = nlohmann::json{{"version", kVersion}, {"servers", servers}}.dump(2) + "\n";

    std::error_code ec;
    // A bare file name has an empty parent path, which open() would not accept.
    const std::filesystem::path folder = file_.parent_path().empty() ? "." : file_.parent_path();
    std::random_device random;
    // The temporary file lies beside the target because rename() cannot cross file systems.
    const std::filesystem::path temp =
        file_.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(random());
    {
        Fd f;
        // Owner-only from its first instant: the secret is never in a file others could open.
        f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f.fd < 0) {
            error = "cannot create '" + temp.string() + "': " + Why(errno);
            return false;
        }
        // The data is flushed before the rename; otherwise a crash could leave the final name on
        // incomplete contents.
        if (!WriteAll(f.fd, text) || ::fsync(f.fd) != 0) {
            error = "cannot write '" + temp.string() + "': " + Why(errno);
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        error = "cannot replace '" + file_.string() + "': " + Why(errno);
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Flushing the folder makes the rename itself last. A failure here answers false although the
    // new file is already in place.
    Fd dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
        error = "cannot flush the folder of '" + file_.string() + "': " + Why(errno);
        return false;
    }
    return true;
}

std::optional<SecretFile::Identity> SecretFile::Find(const std::string& server, std::string& note) {
    Identities all;
    if (!Read(all, note)) return std::nullopt;
    const auto it = all.find(server);
    if (it == all.end()) return std::nullopt;
    return it->second;
}

// Read adds entries only after its last check, so a refused file leaves the map empty and the new
// file holds just this identity.
bool SecretFile::Save(const std::string& server, const Identity& identity, std::string& error) {
    Identities all;
    std::string note;
    // A file that must not be used is replaced: its identities were not usable anyway.
    Read(all, note);
    all[server] = identity;
    return Write(all, error);
}

// Succeeds without writing when there is nothing to remove; a refused file is left as it is.
bool SecretFile::Forget(const std::string& server, std::string& error) {
    Identities all;
    std::string note;
    if (!Read(all, note)) return true;
    if (all.erase(server) == 0) return true;
    return Write(all, error);
}

}  // namespace records
