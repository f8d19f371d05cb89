#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace records {

// What the game has to tell records servers and has not told them yet, and the last leaderboard each server sent.
// A post is written here before it is sent and removed once the server accepted it (or refused it for good), so it
// survives a dead server and a restart of the game. One SQLite file (WAL, synchronous=FULL: a call that returned is
// on the disk); one object is used by one thread at a time.
class Outbox {
public:
    enum class Kind { score = 0, achievement = 1 };
    struct Post {
        std::int64_t id = 0;
        Kind kind = Kind::score;
        std::string name;  // the table or the achievement
        int score = 0;     // 0 for an achievement
    };
    struct KeptTable {
        Listing listing;
        std::int64_t receivedAt = 0;  // Unix seconds
    };

    static Result<std::unique_ptr<Outbox>> Open(const std::filesystem::path& file);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Queues a post for `server`. One post waits per server, kind and name: a score joins the one already waiting
    // (the higher one is kept, since the server keeps the best anyway). Answers the post now waiting.
    Result<Post> Add(std::string_view server, Kind kind, std::string_view name, int score);
    // The oldest `limit` posts waiting for `server`.
    Result<std::vector<Post>> Pending(std::string_view server, int limit);
    // Removes `post` unless a higher score joined it since it was read.
    Result<bool> Remove(const Post& post);
    Result<int> Count(std::string_view server);
    // The score waiting for `table` on `server`, if any.
    Result<std::optional<int>> Waiting(std::string_view server, std::string_view table);

    // Keeps `listing` as the last one `server` sent for `table`.
    Result<bool> Keep(std::string_view server, std::string_view table, const Listing& listing, std::int64_t receivedAt);
    Result<std::optional<KeptTable>> Kept(std::string_view server, std::string_view table);

    static constexpr int kSchemaVersion = 1;

private:
    struct Statement;
    explicit Outbox(sqlite3* db);
    template <typename T>
    Result<T> Failed(const char* doing);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> add_, pending_, remove_, count_, waiting_, keep_, kept_;
};

}  // namespace records
