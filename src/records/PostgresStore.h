#pragma once
#include "records/Store.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

namespace records {

// Records in a PostgreSQL database, for a big shared server. Every write is committed (synchronous_commit as the
// server has it, on by default) before the call answers. Names, tables and achievements are kept as bytes, so they
// compare and come back exactly as given. A call that finds the connection lost answers `unavailable`; the next
// call reconnects once before it runs.
class PostgresStore final : public Store {
public:
    // The schema's steps in order: step i brings the database from version i to i + 1.
    static std::span<const std::string_view> Migrations();

    // `uri`: "postgresql://…" or "postgres://…", or any libpq connection string.
    static Result<std::unique_ptr<Store>> Open(const std::string& uri);
    // Opens with another list of steps (upgrades are tried with it).
    static Result<std::unique_ptr<Store>> Open(const std::string& uri, std::span<const std::string_view> migrations);

    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    int SchemaVersion() override;
    Result<Player> AddPlayer(std::string_view name, std::string_view secretHash) override;
    Result<Player> FindPlayerBySecretHash(std::string_view secretHash) override;
    Result<Player> FindPlayerByName(std::string_view name) override;
    Result<int> PostScore(std::string_view table, const Player& player, int score) override;
    Result<Listing> Around(std::string_view table, const Player* player, int count) override;
    Result<bool> Unlock(const Player& player, std::string_view achievement) override;
    Result<std::vector<std::string>> Achievements(const Player& player) override;

private:
    class Params;
    class Reply;

    explicit PostgresStore(pg_conn* conn) : conn_(conn) {}
    std::string Prepare();
    std::string Reconnect();
    Reply Run(const char* statement, const Params& params);
    Reply Run(const char* sql);
    template <typename T>
    Result<T> Failure(const Reply& reply, std::string_view what);
    template <typename T>
    Result<T> Unreachable(const std::string& why);
    Result<Player> FindPlayer(const char* statement, std::string_view key, std::string_view missing);

    pg_conn* conn_;
};

}  // namespace records
