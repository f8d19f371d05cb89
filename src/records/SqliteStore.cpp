/*
 * Keeps players, scores and achievements in a SQLite file. Open configures the connection,
 * migrates the schema and only then prepares the fixed statements, which the methods borrow by
 * index through Query and hand back reset. PostScore and Around run several statements inside one
 * Transaction, while the other calls need a single statement or a follow-up lookup. SQLite result
 * codes travel up unchanged until Failure turns them into a StoreError and a text; the text comes
 * from the connection's latest error, so it has to be built before another statement runs. The
 * connection has no mutex of its own, so calls on one store must not overlap between threads.
 */
#include "records/SqliteStore.h"

#include "records/Ranking.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>
#include <sqlite3.h>
#include <utility>

namespace records {
namespace {

// A database records only how many steps it has taken, so an edit to a step already applied never
// reaches it; a change goes in as a new step at the end. Migrate wraps each step in its
// transaction, so a step must not begin or commit one itself.
constexpr std::string_view kMigrations[] = {
    // 1: players, leaderboards and achievements.
    R"sql(
CREATE TABLE players (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    secret_hash TEXT NOT NULL UNIQUE,
    created INTEGER NOT NULL -- unix seconds
);
CREATE TABLE scores (
    table_name TEXT NOT NULL,
    player_id INTEGER NOT NULL REFERENCES players (id),
    score INTEGER NOT NULL,
    posted INTEGER NOT NULL, -- from post_sequence: unique, and larger for later posts
    PRIMARY KEY (table_name, player_id)
);
CREATE INDEX scores_ranking ON scores (table_name, score DESC, posted, player_id);
CREATE TABLE post_sequence (last INTEGER NOT NULL);
INSERT INTO post_sequence (last) VALUES (0);
CREATE TABLE achievements (
    player_id INTEGER NOT NULL REFERENCES players (id),
    achievement TEXT NOT NULL,
    unlocked INTEGER NOT NULL, -- unix seconds
    PRIMARY KEY (player_id, achievement)
);
)sql",
};

// Serves both as SQLite's own busy timeout and as the limit of the retry loop in RunPatiently.
constexpr int kBusyTimeoutMs = 5000;

// The values index kStatements and the prepared list, so a new one needs its SQL at the same
// place. kStatementCount stays last because it sizes both.
enum Statement {
    kBeginWrite,
    kBeginRead,
    kCommit,
    kRollback,
    kVersion,
    kAddPlayer,
    kPlayerByHash,
    kPlayerByName,
    kScoreOf,
    kNextPosted,
    kPutScore,
    kPosition,
    kRange,
    kUnlock,
    kAchievements,
    kStatementCount
};

// By the order of `Statement`.
constexpr const char* kStatements[kStatementCount] = {
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    "SELECT version FROM schema_version",
    "INSERT INTO players (name, secret_hash, created) VALUES (?1, ?2, ?3)",
    "SELECT id, name FROM players WHERE secret_hash = ?1",
    "SELECT id, name FROM players WHERE name = ?1",
    "SELECT score, posted FROM scores WHERE table_name = ?1 AND player_id = ?2",
    "UPDATE post_sequence SET last = last + 1 RETURNING last",
    "INSERT INTO scores (table_name, player_id, score, posted) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (table_name, player_id) DO UPDATE SET score = excluded.score, posted = excluded.posted",
    // Entries ranking before (score ?2, posted ?3, player ?4); `score >= ?2` keeps it a range of the ranking index.
    "SELECT 1 + COUNT(*) FROM scores WHERE table_name = ?1 AND score >= ?2 "
    "AND (score > ?2 OR posted < ?3 OR (posted = ?3 AND player_id < ?4))",
    "SELECT p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id WHERE s.table_name = ?1 "
    "ORDER BY s.score DESC, s.posted, s.player_id LIMIT ?2 OFFSET ?3",
    "INSERT INTO achievements (player_id, achievement, unlocked) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (player_id, achievement) DO NOTHING",
    "SELECT achievement FROM achievements WHERE player_id = ?1 ORDER BY achievement",
};

// Needs extended result codes switched on. The low byte is the primary code:
// SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. With primary codes
// alone, a taken name and an unknown player would both come out as `internal`.
StoreError KindOf(int rc, int systemErrno) {
    switch (rc & 0xff) {
        case SQLITE_FULL: return StoreError::full;
        // SQLite reports a failed write as an I/O error whatever the cause; errno tells a lack of
        // space or quota from other trouble.
        case SQLITE_IOERR:
            return systemErrno == ENOSPC || systemErrno == EFBIG || systemErrno == EDQUOT ? StoreError::full
                                                                                         : StoreError::unavailable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PROTOCOL:
        case SQLITE_PERM: return StoreError::unavailable;
        case SQLITE_CONSTRAINT:
            if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return StoreError::conflict;
            if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return StoreError::notFound;
            return StoreError::internal;
        default: return StoreError::internal;
    }
}

// errno of the last failed I/O, read as the step that failed returns: SQLite's own copy is not kept on every path.
thread_local int lastIoErrno = 0;

// errno is cleared first because successful calls leave an old value standing, and it is read at
// once, before another call can overwrite it. Any result other than an I/O error resets
// `lastIoErrno`, so an earlier failure does not colour a later one.
int Step(sqlite3_stmt* stmt) {
    errno = 0;
    const int rc = sqlite3_step(stmt);
    lastIoErrno = (rc & 0xff) == SQLITE_IOERR ? errno : 0;
    return rc;
}

int SystemErrno(sqlite3* db) {
    if (lastIoErrno != 0) return lastIoErrno;
    return db ? sqlite3_system_errno(db) : 0;
}

// Without a connection there is no message to ask for, so the text then comes from the code alone.
std::string Describe(sqlite3* db, int rc, std::string_view what) {
    std::string text(what);
    text += ": ";
    const bool full = KindOf(rc, SystemErrno(db)) == StoreError::full;
    if (full) text += "the disk or the database is full (";
    text += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (full) text += ")";
    return text;
}

// Call it before any rollback or other statement on `db`, which would replace the message it
// reads.
template <typename T>
Result<T> Fail(sqlite3* db, int rc, std::string_view what) {
    return Result<T>::Fail(KindOf(rc, SystemErrno(db)), Describe(db, rc, what));
}

// One-off statements (pragmas, schema steps): fixed text, values bound.
class OneShot {
public:
    // Prepares only the first statement in `sql`; `tail` receives the place where the rest begins.
    // A failure is kept in `rc_`, so Bind and Step can be chained and the first error comes out at
    // the end.
    OneShot(sqlite3* db, std::string_view sql, const char** tail = nullptr) {
        rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, tail);
    }
    ~OneShot() { sqlite3_finalize(stmt_); }
    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    // Text holding only blanks or comments prepares without error but yields no statement.
    bool Empty() const { return rc_ == SQLITE_OK && !stmt_; }
    OneShot& Bind(int i, sqlite3_int64 v) {
        if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE when it went well.
    int Step() {
        // After SQLITE_DONE or an error this repeats the stored code: stepping a finished
        // statement again would run it a second time.
        if (rc_ == SQLITE_OK || rc_ == SQLITE_ROW) rc_ = records::Step(stmt_);
        return rc_;
    }
    int Run() {
        while (Step() == SQLITE_ROW) {
        }
        return rc_;
    }
    sqlite3_int64 Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        // The text is fetched before its length, since the fetch may convert the value. Using the
        // length keeps embedded NUL bytes, and NULL becomes an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// Runs a script of fixed statements; SQLITE_OK or the first failure.
int RunScript(sqlite3* db, std::string_view script) {
    const char* sql = script.data();
    const char* end = sql + script.size();
    // Each round runs one statement and moves on to its tail. The newline after a script's last
    // semicolon makes one more, empty round that ends the loop. A statement that fails to prepare
    // is not empty, so Run hands back its error.
    while (sql < end) {
        const char* tail = end;
        OneShot statement(db, std::string_view(sql, static_cast<size_t>(end - sql)), &tail);
        if (!statement.Empty()) {
            const int rc = statement.Run();
            if (rc != SQLITE_DONE) return rc;
        } else if (tail == sql) {
            // No statement and no progress: going on would loop forever.
            break;
        }
        sql = tail;
    }
    return SQLITE_OK;
}

// Changing the journal mode while another connection does the same can answer busy without waiting on the busy
// handler; setup statements wait here instead, as long as the busy timeout.
int RunPatiently(sqlite3* db, std::string_view sql) {
    // Each retry runs the whole text again, so pass a single statement, not a script whose first
    // half may already have taken effect. The deadline is looked at after an attempt, so at least
    // one is made.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        const int rc = RunScript(db, sql);
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// SQLite ends the transaction by itself on some errors, such as a full disk. Autocommit is then on
// again, and a ROLLBACK would only fail.
void RollBack(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) RunScript(db, "ROLLBACK");
}

// Brings the database up to the last step, one transaction per step with its version bump. BEGIN IMMEDIATE takes
// the write lock before the version is read, so two connections opening a fresh file never both migrate.
Result<int> Migrate(sqlite3* db, std::span<const std::string_view> steps) {
    // With one known step, a fresh file takes two rounds. The first creates the version table with
    // 0, runs steps[0], stores 1 and commits; the second reads 1, commits and answers 1. Another
    // connection may migrate between rounds, which is why the version is read anew under each
    // lock.
    const int known = static_cast<int>(steps.size());
    for (;;) {
        if (int rc = RunPatiently(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return Fail<int>(db, rc, "cannot lock the schema");
        int rc = RunScript(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int version = 0;
        if (rc == SQLITE_OK) {
            OneShot read(db, "SELECT version FROM schema_version");
            rc = read.Step();
            if (rc == SQLITE_ROW) {
                version = static_cast<int>(read.Int(0));
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                // A table without a row is a new one; the later UPDATE needs a row to change.
                rc = RunScript(db, "INSERT INTO schema_version (version) VALUES (0)");
            }
        }
        // The failure is built before the rollback, which would replace the connection's error
        // message. The branches below keep the same order.
        if (rc != SQLITE_OK) {
            auto failure = Fail<int>(db, rc, "cannot read the schema version");
            RollBack(db);
            return failure;
        }
        // A schema from a newer program is refused, not guessed at, and the rollback leaves it as
        // it was.
        if (version > known) {
            RollBack(db);
            return Result<int>::Fail(StoreError::internal,
                                     "the records database has schema version " + std::to_string(version) +
                                         ", newer than this program knows (" + std::to_string(known) +
                                         "); it needs a newer program");
        }
        // Commits instead of rolling back so that, with an empty list of steps, the version table
        // just created is kept.
        if (version == known) {
            rc = RunScript(db, "COMMIT");
            if (rc != SQLITE_OK) {
                auto failure = Fail<int>(db, rc, "cannot read the schema version");
                RollBack(db);
                return failure;
            }
            return Result<int>::Ok(version);
        }
        rc = RunScript(db, steps[static_cast<size_t>(version)]);
        if (rc == SQLITE_OK) {
            // The new number commits together with the step's changes. If either fails, both are
            // undone and the next Open tries the same step again.
            OneShot bump(db, "UPDATE schema_version SET version = ?1");
            rc = bump.Bind(1, version + 1).Run();
            if (rc == SQLITE_DONE) rc = RunScript(db, "COMMIT");
        }
        if (rc != SQLITE_OK) {
            auto failure = Fail<int>(db, rc, "schema step " + std::to_string(version + 1) + " failed");
            RollBack(db);
            return failure;
        }
    }
}

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

// A prepared statement in use: reset and unbound when the scope ends.
class SqliteStore::Query {
public:
    // Borrows the shared statement and does not own it. Two live Query objects must not use the
    // same index, since they would share one cursor and one set of bindings.
    Query(SqliteStore& store, int which) : stmt_(store.Statement(which)) {}
    ~Query() {
        // A read statement left unreset would hold its read transaction open. Clearing the
        // bindings keeps one call's values out of the next.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQLite takes its own copy of the bytes, so the view need not outlive this call.
    Query& Text(int i, std::string_view v) {
        // An empty view may have no data; SQLite would bind NULL for it.
        Keep(sqlite3_bind_text64(stmt_, i, v.data() ? v.data() : "", v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    Query& Int(int i, sqlite3_int64 v) {
        Keep(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE, or the error.
    int Step() { return bindRc_ != SQLITE_OK ? bindRc_ : records::Step(stmt_); }
    // Steps to the end and drops any rows; a write has succeeded only when this answers
    // SQLITE_DONE.
    int Run() {
        int rc;
        while ((rc = Step()) == SQLITE_ROW) {
        }
        return rc;
    }
    sqlite3_int64 Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    // Keeps the first binding error. Step then returns it without running the statement, so
    // chained binds need no checks of their own.
    void Keep(int rc) {
        if (bindRc_ == SQLITE_OK) bindRc_ = rc;
    }
    sqlite3_stmt* stmt_;
    int bindRc_ = SQLITE_OK;
};

// Rolls back unless committed.
class SqliteStore::Transaction {
public:
    explicit Transaction(SqliteStore& store) : store_(store) {}
    // Queries declared after the transaction are destroyed before it, so their statements are
    // already reset when the rollback runs.
    ~Transaction() {
        if (open_) RollBack(store_.db_);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // SQLITE_DONE when it began.
    int Begin(bool write) {
        // A write takes the write lock at once. A plain BEGIN locks nothing yet; its snapshot
        // starts with the first SELECT.
        const int rc = Query(store_, write ? kBeginWrite : kBeginRead).Run();
        open_ = rc == SQLITE_DONE;
        return rc;
    }
    int Commit() {
        const int rc = Query(store_, kCommit).Run();
        // A failed commit leaves `open_` set, so the destructor still rolls back.
        if (rc == SQLITE_DONE) open_ = false;
        return rc;
    }

private:
    SqliteStore& store_;
    bool open_ = false;
};

std::span<const std::string_view> SqliteStore::Migrations() { return kMigrations; }

Result<std::unique_ptr<Store>> SqliteStore::Open(const std::string& path) { return Open(path, kMigrations); }

Result<std::unique_ptr<Store>> SqliteStore::Open(const std::string& path,
                                                 std::span<const std::string_view> migrations) {
    using R = Result<std::unique_ptr<Store>>;
    sqlite3* db = nullptr;
    // SQLite may be built to read "file:…" names as URIs with options; a path is always just a file.
    const std::string file = path.starts_with("file:") ? "./" + path : path;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // Takes the handle before `rc` is checked: SQLite usually supplies one even when opening
    // fails, and it must be closed. From here on, each early return closes it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    const std::string where = "the records database " + path;
    if (rc != SQLITE_OK) return Fail<std::unique_ptr<Store>>(db, rc, "cannot open " + where);
    // KindOf tells the kinds of constraint failure apart by these codes.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Foreign keys are off by default and set per connection; without them an unknown player's
    // score would be stored instead of answering `notFound`. WAL lets readers continue beside a
    // writer, and FULL flushes the log at each commit.
    for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
        if (const int prc = RunPatiently(db, pragma); prc != SQLITE_OK)
            return Fail<std::unique_ptr<Store>>(db, prc, "cannot set up " + where);
    }
    // Has to come before the statements are prepared, because preparing them needs the tables.
    auto migrated = Migrate(db, migrations);
    if (!migrated) return R::Fail(migrated.error, where + ": " + migrated.message);
    // Filled with nulls first, so the destructor can finalize the list even when preparing stops
    // halfway.
    store->statements_.assign(kStatementCount, nullptr);
    for (int i = 0; i < kStatementCount; ++i) {
        const int prc = sqlite3_prepare_v2(db, kStatements[i], -1, &store->statements_[static_cast<size_t>(i)], nullptr);
        if (prc != SQLITE_OK) return Fail<std::unique_ptr<Store>>(db, prc, "cannot prepare the statements of " + where);
    }
    return R::Ok(std::move(store));
}

// Statements go before the connection they belong to. Both calls accept null, which covers a store
// that never opened fully.
SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

sqlite3_stmt* SqliteStore::Statement(int which) { return statements_[static_cast<size_t>(which)]; }

template <typename T>
Result<T> SqliteStore::Failure(int rc, std::string_view what) {
    return Fail<T>(db_, rc, what);
}

// Answers -1 when the version cannot be read.
int SqliteStore::SchemaVersion() {
    Query q(*this, kVersion);
    return q.Step() == SQLITE_ROW ? static_cast<int>(q.Int(0)) : -1;
}

Result<Player> SqliteStore::AddPlayer(std::string_view name, std::string_view secretHash) {
    int rc;
    {
        Query q(*this, kAddPlayer);
        rc = q.Text(1, name).Text(2, secretHash).Int(3, Now()).Run();
    }
    // `id` is the INTEGER PRIMARY KEY and thus the rowid itself.
    if (rc == SQLITE_DONE) return Result<Player>::Ok(Player{sqlite3_last_insert_rowid(db_), std::string(name)});
    if (KindOf(rc, 0) != StoreError::conflict) return Failure<Player>(rc, "cannot add a player");
    // The insert alone decides, so two callers wanting one name cannot both get it. This lookup
    // only finds out which UNIQUE column clashed, for the message.
    if (FindPlayerByName(name)) return Result<Player>::Fail(StoreError::conflict, "the name is taken");
    return Result<Player>::Fail(StoreError::conflict, "another player already has this secret");
}

// Works for statements that take one text key and select id and name in that order. One step is
// enough because both key columns are UNIQUE.
Result<Player> SqliteStore::FindPlayer(int which, std::string_view key, std::string_view missing) {
    Query q(*this, which);
    const int rc = q.Text(1, key).Step();
    if (rc == SQLITE_ROW) return Result<Player>::Ok(Player{q.Int(0), q.Text(1)});
    if (rc == SQLITE_DONE) return Result<Player>::Fail(StoreError::notFound, std::string(missing));
    return Failure<Player>(rc, "cannot look a player up");
}

Result<Player> SqliteStore::FindPlayerBySecretHash(std::string_view secretHash) {
    return FindPlayer(kPlayerByHash, secretHash, "no player has this secret");
}

Result<Player> SqliteStore::FindPlayerByName(std::string_view name) {
    return FindPlayer(kPlayerByName, name, "no player has this name");
}

// Keeps the best score and answers with it. With 500 stored, posting 400 answers 500 and writes
// nothing; posting 600 replaces it. Taking the write lock before the read stops another connection
// from changing the score between the comparison and the write.
Result<int> SqliteStore::PostScore(std::string_view table, const Player& player, int score) {
    Transaction t(*this);
    if (int rc = t.Begin(true); rc != SQLITE_DONE) return Failure<int>(rc, "cannot post a score");
    {
        Query stored(*this, kScoreOf);
        const int rc = stored.Text(1, table).Int(2, player.id).Step();
        // An equal score returns here too, so the entry keeps its old `posted` and its place among
        // ties. Leaving now rolls back a transaction that has changed nothing.
        if (rc == SQLITE_ROW && stored.Int(0) >= score) return Result<int>::Ok(static_cast<int>(stored.Int(0)));
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Failure<int>(rc, "cannot post a score");
    }
    sqlite3_int64 posted = 0;
    {
        // Ties rank by `posted`, lower first. A counter gives a strict order where clock times
        // could repeat, and a rollback gives the number back.
        Query next(*this, kNextPosted);
        int rc = next.Step();
        if (rc == SQLITE_ROW) {
            posted = next.Int(0);
            // The returned row comes before the statement has finished; running on to SQLITE_DONE
            // completes it.
            rc = next.Run();
        }
        if (rc != SQLITE_DONE) return Failure<int>(rc, "cannot post a score");
    }
    {
        Query put(*this, kPutScore);
        const int rc = put.Text(1, table).Int(2, player.id).Int(3, score).Int(4, posted).Run();
        if (rc != SQLITE_DONE) {
            // The foreign key fails at this statement, not at the commit. An unknown player gets
            // this far because the lookup above merely found no score.
            if (KindOf(rc, 0) == StoreError::notFound) return Result<int>::Fail(StoreError::notFound, "no such player");
            return Failure<int>(rc, "cannot post a score");
        }
    }
    if (int rc = t.Commit(); rc != SQLITE_DONE) return Failure<int>(rc, "cannot post a score");
    return Result<int>::Ok(score);
}

// One read transaction covers the position and the entries, so a post in between cannot make them
// disagree.
Result<Listing> SqliteStore::Around(std::string_view table, const Player* player, int count) {
    Transaction t(*this);
    if (int rc = t.Begin(false); rc != SQLITE_DONE) return Failure<Listing>(rc, "cannot read the leaderboard");
    int rc = SQLITE_DONE;
    int position = 0;
    // With no player, or one without a score in this table, `position` stays 0 and LayOut lists
    // the top.
    if (player) {
        Query stored(*this, kScoreOf);
        rc = stored.Text(1, table).Int(2, player->id).Step();
        if (rc == SQLITE_ROW) {
            Query before(*this, kPosition);
            // `stored` must still be on its row here, as its columns feed this query. With entries
            // (90, posted 1), (80, posted 2) and (80, posted 5), the last one has two before it,
            // and 1 + 2 makes its position 3.
            rc = before.Text(1, table).Int(2, stored.Int(0)).Int(3, stored.Int(1)).Int(4, player->id).Step();
            if (rc == SQLITE_ROW) {
                position = static_cast<int>(before.Int(0));
                // Turns the fetched count into SQLITE_DONE, the code the check below takes as
                // success.
                rc = SQLITE_DONE;
            }
        }
        if (rc != SQLITE_DONE) return Failure<Listing>(rc, "cannot read the leaderboard");
    }
    Listing listing;
    // For position 10 and count 5, LayOut fetches 3 entries from offset 8 (ranks 9 to 11), then 2
    // from offset 0. `rc` is captured by reference so that a failed fetch can still be reported
    // afterwards. Positions are left at 0 for LayOut to fill in.
    const bool ok = detail::LayOut(position, count, listing, [&](int limit, int offset, std::vector<Entry>& out) {
        // Local to each fetch, so the shared statement is reset before the next one binds it.
        Query range(*this, kRange);
        range.Text(1, table).Int(2, limit).Int(3, offset);
        while ((rc = range.Step()) == SQLITE_ROW) out.push_back(Entry{range.Text(0), static_cast<int>(range.Int(1)), 0});
        return rc == SQLITE_DONE;
    });
    if (!ok) return Failure<Listing>(rc, "cannot read the leaderboard");
    if (rc = t.Commit(); rc != SQLITE_DONE) return Failure<Listing>(rc, "cannot read the leaderboard");
    return Result<Listing>::Ok(std::move(listing));
}

Result<bool> SqliteStore::Unlock(const Player& player, std::string_view achievement) {
    int rc;
    {
        Query q(*this, kUnlock);
        rc = q.Int(1, player.id).Text(2, achievement).Int(3, Now()).Run();
    }
    // DO NOTHING on an existing row changes 0 rows, so the answer is true only for the first
    // unlock, whose time is kept.
    if (rc == SQLITE_DONE) return Result<bool>::Ok(sqlite3_changes(db_) > 0);
    if (KindOf(rc, 0) == StoreError::notFound) return Result<bool>::Fail(StoreError::notFound, "no such player");
    return Failure<bool>(rc, "cannot unlock an achievement");
}

// A player without achievements and an unknown player both give an empty list, since nothing here
// looks into `players`.
Result<std::vector<std::string>> SqliteStore::Achievements(const Player& player) {
    Query q(*this, kAchievements);
    // A failed bind shows up as the first Step's result and ends the loop below.
    q.Int(1, player.id);
    std::vector<std::string> names;
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) names.push_back(q.Text(0));
    if (rc != SQLITE_DONE) return Failure<std::vector<std::string>>(rc, "cannot read the achievements");
    return Result<std::vector<std::string>>::Ok(std::move(names));
}

}  // namespace records
