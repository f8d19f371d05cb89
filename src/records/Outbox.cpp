/*
 * Stores waiting posts and kept leaderboards in an SQLite file through seven statements that Open
 * prepares once and the object holds until it is destroyed. Open has to get through the journal
 * mode, the schema check and the preparing before a caller receives an object. The query methods
 * bind their values, step their statement and let a Using guard reset it on return. Their SQLite
 * failures go through Failed, which turns the connection's last error into a StoreError. A caller
 * takes posts from Pending and hands them back to Remove, which matches on id and score together,
 * so a score raised by Add in between stays queued.
 */
#include "records/Outbox.h"

#include <sqlite3.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "records/Validation.h"

namespace records {

namespace {

// How long SQLite retries a lock held by another connection before the call ends in SQLITE_BUSY,
// which ErrorOf reports as unavailable.
constexpr int kBusyTimeoutMs = 5000;

// The low byte of an extended result code is its primary code, so the mask lets one case cover a
// whole family: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
StoreError ErrorOf(int code) {
    switch (code & 0xFF) {
        case SQLITE_FULL: return StoreError::full;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_IOERR: return StoreError::unavailable;
        default: return StoreError::internal;
    }
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The UNIQUE constraint is what the ON CONFLICT clause of add_ relies on, and the primary key of
// kept_tables does the same for keep_. AUTOINCREMENT never hands out an id twice, so an old Post
// cannot match a later row by its id. The version is set in the same transaction as the tables, so
// a file has both or neither.
constexpr const char* kSchema = R"sql(
CREATE TABLE posts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    server TEXT NOT NULL,
    kind INTEGER NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    queued_at INTEGER NOT NULL,
    UNIQUE (server, kind, name)
);
CREATE TABLE kept_tables (
    server TEXT NOT NULL,
    name TEXT NOT NULL,
    received_at INTEGER NOT NULL,
    combined INTEGER NOT NULL,
    entries TEXT NOT NULL,
    PRIMARY KEY (server, name)
);
PRAGMA user_version = 1;
)sql";

}  // namespace

// A prepared statement, reset and unbound after every use.
struct Outbox::Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing a null statement does nothing, so a Statement whose preparing failed can be
    // destroyed as well.
    ~Statement() { sqlite3_finalize(stmt); }
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes at once, which Keep
    // needs: the string from dump() is gone before Step runs.
    void Bind(int i, std::string_view text) {
        sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, std::int64_t value) { sqlite3_bind_int64(stmt, i, value); }
    int Step() { return sqlite3_step(stmt); }
    // A reset alone keeps the old bindings, so they are cleared separately. It also ends the read
    // of a statement that was left on a row, as Count and Waiting do.
    void Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    std::string Text(int column) const {
        // The text is asked for before its length, since the length is that of the converted text.
        // The pointer lasts only until the next step or reset, hence the copy; NULL becomes an
        // empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
};

namespace {
// Resets the statement whatever path leaves the scope.
template <typename S>
struct Using {
    // Being a template lets the guard take an Outbox::Statement, a private type that cannot be
    // named here.
    explicit Using(S& statement) : s(statement) {}
    ~Using() { s.Reset(); }
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;
    S& s;
};
}  // namespace

Outbox::Outbox(sqlite3* db) : db_(db) {}

// Members would otherwise be destroyed after this body, and sqlite3_close refuses to close a
// connection that still has unfinalized statements.
Outbox::~Outbox() {
    add_.reset();
    pending_.reset();
    remove_.reset();
    count_.reset();
    waiting_.reset();
    keep_.reset();
    kept_.reset();
    sqlite3_close(db_);
}

template <typename T>
Result<T> Outbox::Failed(const char* doing) {
    // Reads the connection's last error, so it has to be called before any other SQLite call on
    // db_. In a return statement it runs before the Using guard resets.
    const int code = sqlite3_extended_errcode(db_);
    return Result<T>::Fail(ErrorOf(code), std::string("outbox: cannot ") + doing + ": " + sqlite3_errmsg(db_));
}

Result<std::unique_ptr<Outbox>> Outbox::Open(const std::filesystem::path& file) {
    using R = Result<std::unique_ptr<Outbox>>;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening failed, so the box takes it first and
    // closes it on every early return.
    std::unique_ptr<Outbox> box(new Outbox(db));
    const std::string where = "outbox '" + file.string() + "': ";
    if (opened != SQLITE_OK || !db)
        return R::Fail(StoreError::unavailable, where + (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    auto fail = [&](const char* doing) {
        return R::Fail(ErrorOf(sqlite3_extended_errcode(db)), where + "cannot " + doing + ": " + sqlite3_errmsg(db));
    };
    // The journal mode answers a row; a file that is not a database fails here.
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK) return fail("read it");
    const int stepped = sqlite3_step(mode);
    const std::string journal =
        stepped == SQLITE_ROW && sqlite3_column_text(mode, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
    sqlite3_finalize(mode);
    if (stepped != SQLITE_ROW) return fail("read it");
    if (journal != "wal") return R::Fail(StoreError::unavailable, where + "cannot use a write-ahead log here");
    if (!exec("PRAGMA synchronous=FULL")) return fail("set it up");

    // Takes the write lock before the version is read, so of two processes opening a new file one
    // creates the tables and the other waits, then reads version 1.
    if (!exec("BEGIN IMMEDIATE")) return fail("set it up");
    sqlite3_stmt* version = nullptr;
    // Stays -1 when the version cannot be read. SQLite reports 0 for a file that never had one
    // set, which here means that the tables are still to be created.
    int schema = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW)
        schema = sqlite3_column_int(version, 0);
    sqlite3_finalize(version);
    if (schema < 0) {
        exec("ROLLBACK");
        return fail("read its version");
    }
    if (schema > kSchemaVersion) {
        exec("ROLLBACK");
        return R::Fail(StoreError::unavailable, where + "made by a newer version of the game (schema " +
                                                    std::to_string(schema) + ")");
    }
    if (schema == 0 && !exec(kSchema)) {
        // The message is built before the rollback, because ROLLBACK replaces the connection's
        // last error.
        R failed = fail("create its tables");
        exec("ROLLBACK");
        return failed;
    }
    if (!exec("COMMIT")) return fail("set it up");

    auto prepare = [&](std::unique_ptr<Statement>& s, const char* sql) {
        s = std::make_unique<Statement>();
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s->stmt, nullptr) == SQLITE_OK;
    };
    // The chain stops at the first statement that fails, so the last error still belongs to that
    // one when fail reads it.
    const bool prepared =
        prepare(box->add_,
                "INSERT INTO posts (server, kind, name, score, queued_at) VALUES (?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT (server, kind, name) DO UPDATE SET score = max(score, excluded.score) "
                "RETURNING id, score") &&
        prepare(box->pending_, "SELECT id, kind, name, score FROM posts WHERE server = ?1 ORDER BY id LIMIT ?2") &&
        prepare(box->remove_, "DELETE FROM posts WHERE id = ?1 AND score = ?2") &&
        prepare(box->count_, "SELECT count(*) FROM posts WHERE server = ?1") &&
        prepare(box->waiting_, "SELECT score FROM posts WHERE server = ?1 AND kind = 0 AND name = ?2") &&
        prepare(box->keep_,
                "INSERT INTO kept_tables (server, name, received_at, combined, entries) VALUES (?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT (server, name) DO UPDATE SET received_at = excluded.received_at, "
                "combined = excluded.combined, entries = excluded.entries") &&
        prepare(box->kept_, "SELECT received_at, combined, entries FROM kept_tables WHERE server = ?1 AND name = ?2");
    if (!prepared) return fail("prepare its statements");
    return R::Ok(std::move(box));
}

Result<Outbox::Post> Outbox::Add(std::string_view server, Kind kind, std::string_view name, int score) {
    Using use{*add_};
    add_->Bind(1, server);
    add_->Bind(2, static_cast<std::int64_t>(kind));
    add_->Bind(3, name);
    add_->Bind(4, static_cast<std::int64_t>(score));
    add_->Bind(5, Now());
    if (add_->Step() != SQLITE_ROW) return Failed<Post>("queue a post");
    // Holds the row as it stands after the merge. With 300 waiting, adding 200 answers 300 under
    // the old id, so the post also keeps its place in Pending's order.
    Post post{add_->Int(0), kind, std::string(name), static_cast<int>(add_->Int(1))};
    // The statement's transaction commits when it has run to its end.
    if (add_->Step() != SQLITE_DONE) return Failed<Post>("queue a post");
    return Result<Post>::Ok(std::move(post));
}

Result<std::vector<Outbox::Post>> Outbox::Pending(std::string_view server, int limit) {
    Using use{*pending_};
    pending_->Bind(1, server);
    pending_->Bind(2, static_cast<std::int64_t>(limit));
    std::vector<Post> posts;
    int step = SQLITE_ROW;
    while ((step = pending_->Step()) == SQLITE_ROW) {
        Post p{pending_->Int(0), pending_->Int(1) == 1 ? Kind::achievement : Kind::score, pending_->Text(2),
               static_cast<int>(pending_->Int(3))};
        posts.push_back(std::move(p));
    }
    // The loop ends on SQLITE_DONE or on an error; after an error the posts read so far are
    // dropped.
    if (step != SQLITE_DONE) return Failed<std::vector<Post>>("read the posts waiting");
    return Result<std::vector<Post>>::Ok(std::move(posts));
}

Result<bool> Outbox::Remove(const Post& post) {
    Using use{*remove_};
    remove_->Bind(1, post.id);
    // If the post was read with 200 and Add has since raised it to 300, no row matches and the
    // higher score stays queued.
    remove_->Bind(2, static_cast<std::int64_t>(post.score));
    if (remove_->Step() != SQLITE_DONE) return Failed<bool>("remove a post");
    // False means that nothing was deleted: the score had changed or the post was already gone.
    // Neither is a failure.
    return Result<bool>::Ok(sqlite3_changes(db_) > 0);
}

Result<int> Outbox::Count(std::string_view server) {
    Using use{*count_};
    count_->Bind(1, server);
    if (count_->Step() != SQLITE_ROW) return Failed<int>("count the posts waiting");
    return Result<int>::Ok(static_cast<int>(count_->Int(0)));
}

Result<std::optional<int>> Outbox::Waiting(std::string_view server, std::string_view table) {
    Using use{*waiting_};
    // The statement has kind = 0 written into it, which must stay equal to Kind::score.
    waiting_->Bind(1, server);
    waiting_->Bind(2, table);
    const int step = waiting_->Step();
    if (step == SQLITE_ROW) return Result<std::optional<int>>::Ok(static_cast<int>(waiting_->Int(0)));
    if (step != SQLITE_DONE) return Failed<std::optional<int>>("read a post waiting");
    return Result<std::optional<int>>::Ok(std::nullopt);
}

Result<bool> Outbox::Keep(std::string_view server, std::string_view table, const Listing& listing,
                          std::int64_t receivedAt) {
    // Starts as an array so that a listing without entries is stored as [] and not as null.
    nlohmann::json rows = nlohmann::json::array();
    for (const Entry& e : listing.entries) rows.push_back({{"name", e.name}, {"score", e.score}, {"position", e.position}});
    Using use{*keep_};
    keep_->Bind(1, server);
    keep_->Bind(2, table);
    keep_->Bind(3, receivedAt);
    keep_->Bind(4, static_cast<std::int64_t>(listing.combined ? 1 : 0));
    keep_->Bind(5, rows.dump());
    if (keep_->Step() != SQLITE_DONE) return Failed<bool>("keep a table");
    return Result<bool>::Ok(true);
}

Result<std::optional<Outbox::KeptTable>> Outbox::Kept(std::string_view server, std::string_view table) {
    using R = Result<std::optional<KeptTable>>;
    Using use{*kept_};
    kept_->Bind(1, server);
    kept_->Bind(2, table);
    const int step = kept_->Step();
    if (step == SQLITE_DONE) return R::Ok(std::nullopt);
    if (step != SQLITE_ROW) return Failed<std::optional<KeptTable>>("read a kept table");
    KeptTable kept;
    kept.receivedAt = kept_->Int(0);
    kept.listing.combined = kept_->Int(1) != 0;
    // With exceptions turned off, unreadable text gives a discarded value that is no array, so the
    // table comes back without entries but with its time.
    const auto rows = nlohmann::json::parse(kept_->Text(2), nullptr, false);
    if (rows.is_array())
        for (const auto& row : rows) {
            if (!row.is_object() || !row.contains("name") || !row["name"].is_string() || !row.contains("score") ||
                !row["score"].is_number_integer() || !row.contains("position") || !row["position"].is_number_integer())
                continue;
            const auto score = row["score"].get<long long>();
            const auto position = row["position"].get<long long>();
            Entry e{row["name"].get<std::string>(), static_cast<int>(score), static_cast<int>(position)};
            // The range checks use the wide values, because the casts above may already have
            // wrapped: a position of 4294967297 would become 1 as an int, but is refused here. A
            // bad row is skipped and the others are kept.
            if (NameProblem(e.name).empty() && IsScore(score) && position >= 1 && position <= 1'000'000'000)
                kept.listing.entries.push_back(std::move(e));
        }
    return R::Ok(std::move(kept));
}

}  // namespace records
