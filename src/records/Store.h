#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// One row of a leaderboard as the game shows it. `position` is the 1-based rank; ties share the earlier poster's
// rank order (higher score first, then the earlier post).
struct Entry {
    std::string name;
    int score = 0;
    int position = 0;
};

// What a leaderboard request answers: either the top of the table alone (`combined` false), or the top together
// with the entries around the asking player (`combined` true) when the player stands below the top.
struct Listing {
    std::vector<Entry> entries;
    bool combined = false;
};

// A registered player. `id` is the storage's own key; names are unique, compared byte for byte.
struct Player {
    std::int64_t id = 0;
    std::string name;
};

// Why a storage call failed. `full`: the disk or the database is out of space; nothing was written.
enum class StoreError { none, conflict, notFound, full, unavailable, internal };

// The result of a storage call: a value or an error with a message that names what went wrong (never a secret).
template <typename T>
struct Result {
    std::optional<T> value;
    StoreError error = StoreError::none;
    std::string message;
    explicit operator bool() const { return value.has_value(); }
    static Result Ok(T v) { return Result{std::move(v), StoreError::none, {}}; }
    static Result Fail(StoreError e, std::string m) { return Result{std::nullopt, e, std::move(m)}; }
};

// Storage of players, leaderboards and achievements. Every implementation runs its versioned migrations when it is
// opened, uses prepared statements only, and makes a call that answered success durable before it returns.
// One object is used by one thread at a time; a server keeps one per worker thread.
class Store {
public:
    virtual ~Store() = default;

    // The schema version now in the database (after the migrations ran); -1 when it cannot be read.
    virtual int SchemaVersion() = 0;

    // Registers `name` with the hash of its secret; `conflict` when the name is taken.
    virtual Result<Player> AddPlayer(std::string_view name, std::string_view secretHash) = 0;
    // The player whose secret has this hash; `notFound` when none.
    virtual Result<Player> FindPlayerBySecretHash(std::string_view secretHash) = 0;
    // The player of this name; `notFound` when none.
    virtual Result<Player> FindPlayerByName(std::string_view name) = 0;

    // Keeps the better of the stored and the posted score of `player` in `table`; answers the player's best there.
    virtual Result<int> PostScore(std::string_view table, const Player& player, int score) = 0;
    // The top `count` entries of `table`, or, when `player` is given and ranks below them, the top of the table
    // and the entries around the player, `count` in all.
    virtual Result<Listing> Around(std::string_view table, const Player* player, int count) = 0;

    // Marks an achievement of `player`; unlocking it again changes nothing.
    virtual Result<bool> Unlock(const Player& player, std::string_view achievement) = 0;
    virtual Result<std::vector<std::string>> Achievements(const Player& player) = 0;
};

// Opens the storage a `--database` value names: "postgresql://…" or "postgres://…" opens PostgreSQL, anything else
// is a SQLite file path (its folder is created). The error result says why the database could not be opened.
Result<std::unique_ptr<Store>> OpenStore(const std::string& database);

}  // namespace records
