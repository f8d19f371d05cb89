#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace records {

// The player's identities on records servers: server URL -> the name registered there and its secret. The file is
// the owner's alone (0600) from the moment it exists; one that others can read is made owner-only before it is
// used, or refused when it cannot be. Nothing here ever puts a secret into a message.
class SecretFile {
public:
    struct Identity {
        std::string name;       // as registered on the server
        std::string secret;     // 64 lowercase hex digits
        std::string requested;  // the name the player asked for (it differs when that one was taken)
    };

    explicit SecretFile(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& path() const { return file_; }

    // The identity kept for `server`. `note` receives a line worth logging the first time the file had to be
    // tightened or could not be used; otherwise it is left empty.
    std::optional<Identity> Find(const std::string& server, std::string& note);
    // Keeps `identity` for `server`, replacing the file atomically. False with `error` on failure.
    bool Save(const std::string& server, const Identity& identity, std::string& error);
    bool Forget(const std::string& server, std::string& error);

    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    using Identities = std::map<std::string, Identity>;
    // False when the file is there but must not be used; `all` is empty when there is no file.
    bool Read(Identities& all, std::string& note);
    bool Write(const Identities& all, std::string& error);

    std::filesystem::path file_;
    bool noted_ = false;
};

}  // namespace records
