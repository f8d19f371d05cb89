/*
 * Keeps players, scores and achievements in PostgreSQL over a single libpq connection. Open
 * connects, brings the schema up to date one step at a time and only then prepares the named
 * statements, which need the tables to exist. The public queries first call Reconnect, then send a
 * statement through Run with Params in binary form and read the answer from a Reply. Errors
 * without a meaning of their own go to Failure, which sorts them by SQLSTATE and rolls back a
 * transaction left open. A connection found dead during a call fails that call, and the next one
 * tries to restore it.
 */
#include "records/PostgresStore.h"

#include "records/Ranking.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <endian.h>
#include <libpq-fe.h>
#include <utility>

namespace records {
namespace {

// The step at index n takes a schema from version n to n + 1, and the length of the array is the
// version this program knows. Steps are therefore added at the end: a database already at version
// 1 never runs the first one again, so an edit to it would not reach that database.
constexpr std::string_view kMigrations[] = {
    // 1: players, leaderboards and achievements.
    R"sql(
CREATE TABLE players (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name bytea NOT NULL CONSTRAINT players_name_unique UNIQUE,
    secret_hash bytea NOT NULL CONSTRAINT players_secret_hash_unique UNIQUE,
    created bigint NOT NULL -- unix seconds
);
CREATE TABLE scores (
    table_name bytea NOT NULL,
    player_id bigint NOT NULL REFERENCES players (id),
    score integer NOT NULL,
    posted bigint NOT NULL, -- from scores_posted: unique, and larger for later posts
    PRIMARY KEY (table_name, player_id)
);
CREATE INDEX scores_ranking ON scores (table_name, score DESC, posted, player_id);
CREATE SEQUENCE scores_posted AS bigint;
CREATE TABLE achievements (
    player_id bigint NOT NULL REFERENCES players (id),
    achievement bytea NOT NULL,
    unlocked bigint NOT NULL, -- unix seconds
    PRIMARY KEY (player_id, achievement)
);
)sql",
};

// Held for the length of a migration step, so two servers opening a fresh database never both migrate it.
constexpr const char* kLockMigrations = "SELECT pg_advisory_xact_lock(7305868617264591159)";

// PostgreSQL's fixed ids for its built-in types. They are declared when preparing, so the server
// expects exactly the widths that Params writes: four bytes for kInt4, eight for kInt8.
constexpr Oid kBytea = 17;
constexpr Oid kInt4 = 23;
constexpr Oid kInt8 = 20;

struct Prepared {
    const char* name;
    const char* sql;
    // One type for each parameter, in the order $1, $2 and so on; its size is also the parameter
    // count given to PQprepare.
    std::vector<Oid> types;
};

// Callers refer to these by name, and their chain of Params calls has to follow the order and
// types listed here. Ranking goes by higher score, then by earlier post, then by player id;
// records_position, records_range and the scores_ranking index all depend on that same order. An
// equal score does not pass the WHERE of records_post_score, so repeating a best keeps its earlier
// place among ties.
const Prepared kStatements[] = {
    {"records_version", "SELECT version FROM schema_version", {}},
    {"records_add_player", "INSERT INTO players (name, secret_hash, created) VALUES ($1, $2, $3) RETURNING id",
     {kBytea, kBytea, kInt8}},
    {"records_player_by_hash", "SELECT id, name FROM players WHERE secret_hash = $1", {kBytea}},
    {"records_player_by_name", "SELECT id, name FROM players WHERE name = $1", {kBytea}},
    {"records_score_of", "SELECT score, posted FROM scores WHERE table_name = $1 AND player_id = $2", {kBytea, kInt8}},
    // Answers a row only when the post was kept.
    {"records_post_score",
     "INSERT INTO scores (table_name, player_id, score, posted) VALUES ($1, $2, $3, nextval('scores_posted')) "
     "ON CONFLICT (table_name, player_id) DO UPDATE SET score = EXCLUDED.score, posted = EXCLUDED.posted "
     "WHERE scores.score < EXCLUDED.score RETURNING score",
     {kBytea, kInt8, kInt4}},
    // Entries ranking before (score $2, posted $3, player $4); `score >= $2` keeps it a range of the ranking index.
    {"records_position",
     "SELECT 1 + COUNT(*) FROM scores WHERE table_name = $1 AND score >= $2 "
     "AND (score > $2 OR posted < $3 OR (posted = $3 AND player_id < $4))",
     {kBytea, kInt4, kInt8, kInt8}},
    {"records_range",
     "SELECT p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id WHERE s.table_name = $1 "
     "ORDER BY s.score DESC, s.posted, s.player_id LIMIT $2 OFFSET $3",
     {kBytea, kInt8, kInt8}},
    {"records_unlock",
     "INSERT INTO achievements (player_id, achievement, unlocked) VALUES ($1, $2, $3) "
     "ON CONFLICT (player_id, achievement) DO NOTHING RETURNING 1",
     {kInt8, kBytea, kInt8}},
    {"records_achievements", "SELECT achievement FROM achievements WHERE player_id = $1 ORDER BY achievement", {kInt8}},
};

// A null text gives an empty string, so libpq's optional fields can be passed in directly.
std::string FirstLine(const char* text) {
    std::string line = text ? text : "";
    if (const auto end = line.find('\n'); end != std::string::npos) line.resize(end);
    return line;
}

// libpq's connection errors may quote parts of the URI; a password never leaves here.
std::string ConnectError(const std::string& uri, const char* libpqMessage) {
    char* parseError = nullptr;
    // Parsing the URI again yields the password as a separate, decoded value that can be searched
    // for in the message.
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &parseError);
    if (!options) {
        // The parser's own message is dropped because it may quote the URI. It is allocated by
        // libpq and has to be released here.
        PQfreemem(parseError);
        return "the database URI is not valid";
    }
    std::string message = libpqMessage ? libpqMessage : "";
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (std::strcmp(o->keyword, "password") != 0 || !o->val || !*o->val) continue;
        const std::string secret = o->val;
        for (auto at = message.find(secret); at != std::string::npos; at = message.find(secret, at))
            message.replace(at, secret.size(), "****");
    }
    PQconninfoFree(options);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    // Connection errors can run over several lines; this joins them into one.
    for (char& c : message) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    return message;
}

// Stands in for libpq's default, which prints notices to stderr. CREATE TABLE IF NOT EXISTS raises
// one on every pass that finds the table already there.
void IgnoreNotice(void*, const char*) {}

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

// Parameters in binary form: bytes as they are, integers big-endian.
class PostgresStore::Params {
public:
    Params& Bytes(std::string_view v) {
        // Keeps a copy, so the caller's bytes need not outlive this call. The setters return the
        // object itself, and a chain on a temporary Params lives until the Run it is passed to has
        // returned.
        data_.emplace_back(v);
        return *this;
    }
    Params& Int4(std::int32_t v) {
        // Goes through the unsigned type so that negative values keep their bit pattern: 1 is sent
        // as 00 00 00 01 and -1 as FF FF FF FF.
        const std::uint32_t be = htobe32(static_cast<std::uint32_t>(v));
        data_.emplace_back(reinterpret_cast<const char*>(&be), sizeof be);
        return *this;
    }
    Params& Int8(std::int64_t v) {
        const std::uint64_t be = htobe64(static_cast<std::uint64_t>(v));
        data_.emplace_back(reinterpret_cast<const char*>(&be), sizeof be);
        return *this;
    }
    int Count() const { return static_cast<int>(data_.size()); }
    // Valid while this object is not changed.
    void Arrays(std::vector<const char*>& values, std::vector<int>& lengths, std::vector<int>& formats) const {
        // The pointers lead into data_, and adding a parameter may move the strings. The lengths
        // are needed because binary values may contain zero bytes, and format 1 marks a value as
        // binary. An empty string still has a pointer that is not null, so it arrives as empty
        // bytes and not as NULL.
        for (const std::string& d : data_) {
            values.push_back(d.data());
            lengths.push_back(static_cast<int>(d.size()));
            formats.push_back(1);
        }
    }

private:
    std::vector<std::string> data_;
};

// A result, cleared when it goes; columns read in binary form.
class PostgresStore::Reply {
public:
    explicit Reply(PGresult* r) : r_(r) {}
    ~Reply() { PQclear(r_); }
    // The source is left with null, which PQclear ignores, so the result is released once.
    Reply(Reply&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
    Reply& operator=(Reply&&) = delete;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    // libpq may return null when it runs out of memory; that counts as a failure.
    bool Ok() const {
        const ExecStatusType s = PQresultStatus(r_);
        return r_ && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK);
    }
    int Rows() const { return PQntuples(r_); }
    // Copies by length, since a bytea may contain zero bytes, and the copy outlives the result.
    std::string Bytes(int row, int column) const {
        return std::string(PQgetvalue(r_, row, column), static_cast<size_t>(PQgetlength(r_, row, column)));
    }
    // The width follows from the column: 8 bytes for bigint, 4 for integer, 2 for smallint. The
    // signed casts extend the sign, so FF FF FF FF in an integer column reads as -1. NULL has
    // length 0 and reads as 0. Only binary results fit, so not those of Run with plain SQL, which
    // are text.
    std::int64_t Int(int row, int column) const {
        const char* v = PQgetvalue(r_, row, column);
        switch (PQgetlength(r_, row, column)) {
            case 8: {
                std::uint64_t be;
                std::memcpy(&be, v, sizeof be);
                return static_cast<std::int64_t>(be64toh(be));
            }
            case 4: {
                std::uint32_t be;
                std::memcpy(&be, v, sizeof be);
                return static_cast<std::int32_t>(be32toh(be));
            }
            case 2: {
                std::uint16_t be;
                std::memcpy(&be, v, sizeof be);
                return static_cast<std::int16_t>(be16toh(be));
            }
            default: return 0;
        }
    }
    // Null when the server sent no such field, as with errors raised by libpq itself, so callers
    // have to check.
    const char* Field(int code) const { return r_ ? PQresultErrorField(r_, code) : nullptr; }
    bool Is(const char* sqlstate) const {
        const char* s = Field(PG_DIAG_SQLSTATE);
        return s && std::strcmp(s, sqlstate) == 0;
    }

private:
    PGresult* r_;
};

std::span<const std::string_view> PostgresStore::Migrations() { return kMigrations; }

Result<std::unique_ptr<Store>> PostgresStore::Open(const std::string& uri) { return Open(uri, kMigrations); }

Result<std::unique_ptr<Store>> PostgresStore::Open(const std::string& uri,
                                                   std::span<const std::string_view> migrations) {
    using R = Result<std::unique_ptr<Store>>;
    // The URI's own settings win over these defaults.
    const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* values[] = {"5", "vrrunner-records", uri.c_str(), nullptr};
    // The final 1 lets dbname hold a whole URI. Later keys override earlier ones, which is why the
    // URI stands last, after the defaults.
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn) return R::Fail(StoreError::internal, "cannot connect to PostgreSQL: out of memory");
    // Takes the connection before its status is checked, because libpq returns an object for a
    // failed attempt too and it still has to be finished.
    std::unique_ptr<PostgresStore> store(new PostgresStore(conn));
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    if (PQstatus(conn) != CONNECTION_OK)
        return R::Fail(StoreError::unavailable, "cannot connect to PostgreSQL: " + ConnectError(uri, PQerrorMessage(conn)));
    const std::string where = std::string("the records database ") + PQdb(conn);

    // One transaction per step with its version bump.
    const int known = static_cast<int>(migrations.size());
    // Each pass applies at most one step and reads the version anew under the lock. On an empty
    // database with one known step, the first pass finds no row, inserts 0, runs the step and sets
    // 1; the second reads 1, commits and leaves. A server that waited for the lock meanwhile reads
    // 1 and has nothing to apply.
    for (;;) {
        Reply begin = store->Run("BEGIN");
        if (!begin.Ok()) return store->Failure<std::unique_ptr<Store>>(begin, "cannot migrate " + where);
        Reply lock = store->Run(kLockMigrations);
        if (!lock.Ok()) return store->Failure<std::unique_ptr<Store>>(lock, "cannot lock the schema of " + where);
        Reply create = store->Run("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)");
        if (!create.Ok()) return store->Failure<std::unique_ptr<Store>>(create, "cannot migrate " + where);
        // Asks for a binary result, which Reply::Int needs; Run with plain SQL would bring the
        // number as text.
        Reply read(PQexecParams(conn, "SELECT version FROM schema_version", 0, nullptr, nullptr, nullptr, nullptr, 1));
        if (!read.Ok()) return store->Failure<std::unique_ptr<Store>>(read, "cannot read the schema version of " + where);
        int version = 0;
        if (read.Rows() > 0) {
            version = static_cast<int>(read.Int(0, 0));
        } else if (Reply insert = store->Run("INSERT INTO schema_version (version) VALUES (0)"); !insert.Ok()) {
            return store->Failure<std::unique_ptr<Store>>(insert, "cannot migrate " + where);
        }
        if (version > known) {
            // This refusal does not pass through Failure, so it has to end the transaction itself.
            store->Run("ROLLBACK");
            return R::Fail(StoreError::internal, where + " has schema version " + std::to_string(version) +
                                                     ", newer than this program knows (" + std::to_string(known) +
                                                     "); it needs a newer program");
        }
        if (version < known) {
            // Sent as plain SQL because a step holds several statements, which a prepared
            // statement cannot. The string copy supplies the terminating zero that a string_view
            // does not promise.
            Reply step = store->Run(std::string(migrations[static_cast<size_t>(version)]).c_str());
            if (!step.Ok())
                return store->Failure<std::unique_ptr<Store>>(
                    step, "schema step " + std::to_string(version + 1) + " of " + where + " failed");
            Params next;
            next.Int4(version + 1);
            std::vector<const char*> v;
            std::vector<int> l, f;
            next.Arrays(v, l, f);
            Reply bump(PQexecParams(conn, "UPDATE schema_version SET version = $1", 1, &kInt4, v.data(), l.data(),
                                    f.data(), 1));
            if (!bump.Ok()) return store->Failure<std::unique_ptr<Store>>(bump, "cannot migrate " + where);
        }
        Reply commit = store->Run("COMMIT");
        if (!commit.Ok()) return store->Failure<std::unique_ptr<Store>>(commit, "cannot migrate " + where);
        // Here version is still the value read at the start of the pass, before the bump, so the
        // pass that applied a step is always followed by another.
        if (version >= known) break;
    }
    if (std::string why = store->Prepare(); !why.empty())
        return R::Fail(StoreError::internal, "cannot prepare the statements of " + where + ": " + why);
    return R::Ok(std::move(store));
}

PostgresStore::~PostgresStore() { PQfinish(conn_); }

// Prepared statements belong to a session, so this runs after the first connect and again after a
// reset. It stops at the first failure and answers its message; an empty string means success.
std::string PostgresStore::Prepare() {
    for (const Prepared& s : kStatements) {
        Reply r(PQprepare(conn_, s.name, s.sql, static_cast<int>(s.types.size()), s.types.data()));
        if (!r.Ok()) return FirstLine(r.Field(PG_DIAG_MESSAGE_PRIMARY) ? r.Field(PG_DIAG_MESSAGE_PRIMARY)
                                                                       : PQerrorMessage(conn_));
    }
    return {};
}

// Empty when the connection is (again) usable; one attempt per call.
std::string PostgresStore::Reconnect() {
    // Looks only at the state libpq last noted and sends nothing. A link that broke while idle
    // still passes here and shows up when the next statement fails.
    if (PQstatus(conn_) == CONNECTION_OK) return {};
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) return FirstLine(PQerrorMessage(conn_));
    return Prepare();
}

// The last argument asks for binary columns, which Reply::Int decodes. The arrays point into
// params, which stays alive until the call returns.
PostgresStore::Reply PostgresStore::Run(const char* statement, const Params& params) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    params.Arrays(values, lengths, formats);
    return Reply(PQexecPrepared(conn_, statement, params.Count(), values.data(), lengths.data(), formats.data(), 1));
}

PostgresStore::Reply PostgresStore::Run(const char* sql) { return Reply(PQexec(conn_, sql)); }

template <typename T>
Result<T> PostgresStore::Failure(const Reply& reply, std::string_view what) {
    // Anything not recognised below stays internal.
    StoreError kind = StoreError::internal;
    std::string detail;
    // Checked first, because a lost connection often leaves no SQLSTATE to go by. No rollback is
    // needed, as the server drops the open transaction together with the session.
    if (PQstatus(conn_) != CONNECTION_OK) {
        kind = StoreError::unavailable;
        detail = "lost the connection to PostgreSQL (" + FirstLine(PQerrorMessage(conn_)) + ")";
    } else {
        const char* state = reply.Field(PG_DIAG_SQLSTATE);
        const std::string_view s = state ? state : "";
        // These are SQLSTATE codes: 53100 is a full disk, 23505 a broken unique constraint and
        // 23503 a broken foreign key. Classes 08 (connection) and 40 (such as deadlock), the 57P
        // codes (such as shutdown) and 53300 (too many connections) can pass with time, so they
        // count as unavailable.
        if (s == "53100") {
            kind = StoreError::full;
        } else if (s == "23505") {
            kind = StoreError::conflict;
        } else if (s == "23503") {
            kind = StoreError::notFound;
        } else if (s.starts_with("08") || s.starts_with("57P") || s.starts_with("40") || s == "53300") {
            kind = StoreError::unavailable;
        }
        // The primary message only: the detail line may quote values, such as a secret's hash.
        const char* primary = reply.Field(PG_DIAG_MESSAGE_PRIMARY);
        detail = FirstLine(primary ? primary : PQerrorMessage(conn_));
        if (kind == StoreError::full) detail = "the disk or the database is full (" + detail + ")";
        // Until it is rolled back, a failed transaction refuses further statements, which would
        // break later calls on this connection. It comes after the detail is built, because
        // another command replaces the connection's error message.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Run("ROLLBACK");
    }
    return Result<T>::Fail(kind, std::string(what) + ": " + detail);
}

template <typename T>
Result<T> PostgresStore::Unreachable(const std::string& why) {
    return Result<T>::Fail(StoreError::unavailable, "PostgreSQL is unreachable: " + why);
}

// Answers -1 when there is no connection, the query fails or the table has no row.
int PostgresStore::SchemaVersion() {
    if (!Reconnect().empty()) return -1;
    Reply r = Run("records_version", Params());
    return r.Ok() && r.Rows() > 0 ? static_cast<int>(r.Int(0, 0)) : -1;
}

Result<Player> PostgresStore::AddPlayer(std::string_view name, std::string_view secretHash) {
    if (std::string why = Reconnect(); !why.empty()) return Unreachable<Player>(why);
    Reply r = Run("records_add_player", Params().Bytes(name).Bytes(secretHash).Int8(Now()));
    if (r.Ok() && r.Rows() == 1) return Result<Player>::Ok(Player{r.Int(0, 0), std::string(name)});
    if (r.Is("23505")) {
        // Both unique constraints raise 23505, so the constraint's name tells which one it was.
        // The name compared here has to match the one in kMigrations.
        const char* constraint = r.Field(PG_DIAG_CONSTRAINT_NAME);
        if (constraint && std::strcmp(constraint, "players_name_unique") == 0)
            return Result<Player>::Fail(StoreError::conflict, "the name is taken");
        return Result<Player>::Fail(StoreError::conflict, "another player already has this secret");
    }
    return Failure<Player>(r, "cannot add a player");
}

// The statement must take a single bytea and answer id and name, in that order. No row is an
// answer of its own, notFound with the caller's text, and not a database failure.
Result<Player> PostgresStore::FindPlayer(const char* statement, std::string_view key, std::string_view missing) {
    if (std::string why = Reconnect(); !why.empty()) return Unreachable<Player>(why);
    Reply r = Run(statement, Params().Bytes(key));
    if (!r.Ok()) return Failure<Player>(r, "cannot look a player up");
    if (r.Rows() == 0) return Result<Player>::Fail(StoreError::notFound, std::string(missing));
    return Result<Player>::Ok(Player{r.Int(0, 0), r.Bytes(0, 1)});
}

Result<Player> PostgresStore::FindPlayerBySecretHash(std::string_view secretHash) {
    return FindPlayer("records_player_by_hash", secretHash, "no player has this secret");
}

Result<Player> PostgresStore::FindPlayerByName(std::string_view name) {
    return FindPlayer("records_player_by_name", name, "no player has this name");
}

Result<int> PostgresStore::PostScore(std::string_view table, const Player& player, int score) {
    if (std::string why = Reconnect(); !why.empty()) return Unreachable<int>(why);
    // One statement, so one transaction, committed before it answers.
    Reply post = Run("records_post_score", Params().Bytes(table).Int8(player.id).Int4(score));
    if (!post.Ok()) {
        // The foreign key on player_id failed: the Player passed in has no row.
        if (post.Is("23503")) return Result<int>::Fail(StoreError::notFound, "no such player");
        return Failure<int>(post, "cannot post a score");
    }
    if (post.Rows() == 1) return Result<int>::Ok(static_cast<int>(post.Int(0, 0)));
    // No row came back because the new score did not beat the stored one. With 500 stored, posting
    // 450 or 500 ends up here and answers 500, while 600 is answered above.
    Reply best = Run("records_score_of", Params().Bytes(table).Int8(player.id));
    if (!best.Ok()) return Failure<int>(best, "cannot read the best score");
    if (best.Rows() == 0) return Result<int>::Fail(StoreError::internal, "the kept score vanished");
    return Result<int>::Ok(static_cast<int>(best.Int(0, 0)));
}

Result<Listing> PostgresStore::Around(std::string_view table, const Player* player, int count) {
    if (std::string why = Reconnect(); !why.empty()) return Unreachable<Listing>(why);
    // One snapshot for the position and every slice of the table.
    Reply begin = Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    if (!begin.Ok()) return Failure<Listing>(begin, "cannot read the leaderboard");
    // Stays 0 without a player, or when the player has no score in this table.
    int position = 0;
    if (player) {
        Reply stored = Run("records_score_of", Params().Bytes(table).Int8(player->id));
        if (!stored.Ok()) return Failure<Listing>(stored, "cannot read the leaderboard");
        if (stored.Rows() == 1) {
            // Counts the entries ranking before the player, plus one. With A at 500 (posted 3), B
            // at 500 (posted 5) and C at 400, B gets 2, because only A precedes it, and C gets 3.
            Reply before = Run("records_position", Params()
                                                       .Bytes(table)
                                                       .Int4(static_cast<std::int32_t>(stored.Int(0, 0)))
                                                       .Int8(stored.Int(0, 1))
                                                       .Int8(player->id));
            if (!before.Ok()) return Failure<Listing>(before, "cannot read the leaderboard");
            position = static_cast<int>(before.Int(0, 0));
        }
    }
    Listing listing;
    // Carries the failed result out of the callback, so that Failure can still read its SQLSTATE
    // afterwards.
    std::optional<Reply> failed;
    // The callback appends one slice of the ranking, with offset 0 at the best entry, and leaves
    // each entry's position at 0. It answers false when its query fails.
    const bool ok = detail::LayOut(position, count, listing, [&](int limit, int offset, std::vector<Entry>& out) {
        Reply range = Run("records_range", Params().Bytes(table).Int8(limit).Int8(offset));
        if (!range.Ok()) {
            failed.emplace(std::move(range));
            return false;
        }
        for (int row = 0; row < range.Rows(); ++row)
            out.push_back(Entry{range.Bytes(row, 0), static_cast<int>(range.Int(row, 1)), 0});
        return true;
    });
    // Only the callback fills failed, so this relies on LayOut answering false solely after the
    // callback did. Failure also rolls back the transaction opened above.
    if (!ok) return Failure<Listing>(*failed, "cannot read the leaderboard");
    Reply commit = Run("COMMIT");
    if (!commit.Ok()) return Failure<Listing>(commit, "cannot read the leaderboard");
    return Result<Listing>::Ok(std::move(listing));
}

Result<bool> PostgresStore::Unlock(const Player& player, std::string_view achievement) {
    if (std::string why = Reconnect(); !why.empty()) return Unreachable<bool>(why);
    Reply r = Run("records_unlock", Params().Int8(player.id).Bytes(achievement).Int8(Now()));
    // True only for the first unlock. A repeat hits DO NOTHING and returns no row, so it answers
    // false and the original time stays.
    if (r.Ok()) return Result<bool>::Ok(r.Rows() == 1);
    if (r.Is("23503")) return Result<bool>::Fail(StoreError::notFound, "no such player");
    return Failure<bool>(r, "cannot unlock an achievement");
}

Result<std::vector<std::string>> PostgresStore::Achievements(const Player& player) {
    if (std::string why = Reconnect(); !why.empty()) return Unreachable<std::vector<std::string>>(why);
    Reply r = Run("records_achievements", Params().Int8(player.id));
    if (!r.Ok()) return Failure<std::vector<std::string>>(r, "cannot read the achievements");
    std::vector<std::string> names;
    // The order is the statement's, by the bytes of the name. A player without achievements gets
    // an empty list, and so does an id that does not exist.
    for (int row = 0; row < r.Rows(); ++row) names.push_back(r.Bytes(row, 0));
    return Result<std::vector<std::string>>::Ok(std::move(names));
}

}  // namespace records
