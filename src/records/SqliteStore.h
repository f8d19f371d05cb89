#pragma once
#include "records/Store.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace records {

// Records in one SQLite file, in WAL mode with synchronous=FULL, foreign keys on and a busy timeout, so several
// connections (a server's worker threads, two game processes) share the file and a write that answered survives a
// crash of the process.
class SqliteStore final : public Store {
public:
    // The schema's steps in order: step i brings the database from version i to i + 1.
    static std::span<const std::string_view> Migrations();

    static Result<std::unique_ptr<Store>> Open(const std::string& path);
    // Opens with another list of steps (upgrades are tried with it).
    static Result<std::unique_ptr<Store>> Open(const std::string& path, std::span<const std::string_view> migrations);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int SchemaVersion() override;
    Result<Player> AddPlayer(std::string_view name, std::string_view secretHash) override;
    Result<Player> FindPlayerBySecretHash(std::string_view secretHash) override;
    Result<Player> FindPlayerByName(std::string_view name) override;
    Result<int> PostScore(std::string_view table, const Player& player, int score) override;
    Result<Listing> Around(std::string_view table, const Player* player, int count) override;
    Result<bool> Unlock(const Player& player, std::string_view achievement) override;
    Result<std::vector<std::string>> Achievements(const Player& player) override;

private:
    class Query;
    class Transaction;

    explicit SqliteStore(sqlite3* db) : db_(db) {}
    sqlite3_stmt* Statement(int which);
    template <typename T>
    Result<T> Failure(int rc, std::string_view what);
    Result<Player> FindPlayer(int which, std::string_view key, std::string_view missing);

    sqlite3* db_;
    std::vector<sqlite3_stmt*> statements_;  // prepared once, by index of the statement table
};

}  // namespace records
