/*
 * Runs one set of cases against two database backends, SQLite in a temporary folder and PostgreSQL
 * in a database of a shared cluster, so both must give the same answers through the Store
 * interface. SetUp picks the database and leaves its location in database_, which Open and
 * OpenWith turn into a store and which Sql reaches directly. Cases register players with Add, act
 * through the store, and compare its answers or the raw tables with what they expect. The database
 * outlives the store that opened it, so some cases close one store and open another to see what
 * was persisted.
 */
#include "records/PostgresStore.h"
#include "records/SqliteStore.h"
#include "records/Store.h"
#include "support/records/PostgresCluster.h"
#include "support/records/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using records::Entry;
using records::Listing;
using records::Player;
using records::Store;
using records::StoreError;

enum class Backend { sqlite, postgres };

constexpr const char* kTable = "2Leaderboard_Level_1";

// Not a digest: the readable form lets a test derive the same value again from the name, and
// distinct names get distinct hashes. HashOf("ana") is "hash:ana".
std::string HashOf(const std::string& name) { return "hash:" + name; }

// Every case runs against a fresh, empty database of each backend.
class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::postgres) {
            // The macro introduces the name cluster, which the next two lines use, so it has to
            // stay in this scope.
            VR_SHARED_POSTGRES_OR_SKIP(cluster);
            cluster_ = cluster;
            database_ = cluster->CreateDatabase();
        } else {
            // The fixture holds the folder, not this block, so it outlasts the stores that a test
            // body opens in it.
            folder_.emplace();
            database_ = *folder_ / "records.db";
        }
    }

    // A failed open is recorded here but does not stop the caller, who gets a null pointer. That
    // is why each caller asserts on the store before using it.
    std::unique_ptr<Store> Open() {
        auto opened = records::OpenStore(database_);
        EXPECT_TRUE(opened) << opened.message;
        return opened ? std::move(*opened.value) : nullptr;
    }
    // Takes the migration steps from the caller, so a test can open with a longer list than the
    // built-in one. The result goes back unchecked because a refusal is sometimes the expected
    // outcome. The span owns nothing, so the caller's list must live through the call.
    records::Result<std::unique_ptr<Store>> OpenWith(std::span<const std::string_view> steps) {
        return GetParam() == Backend::postgres ? records::PostgresStore::Open(database_, steps)
                                               : records::SqliteStore::Open(database_, steps);
    }
    // The backends have separate step lists. A schema version equals the number of steps applied,
    // so tests compare with this list's size instead of a fixed number.
    std::span<const std::string_view> Steps() const {
        return GetParam() == Backend::postgres ? records::PostgresStore::Migrations()
                                               : records::SqliteStore::Migrations();
    }

    // Straight to the database, for what the store cannot be asked; answers the first value of the first row.
    std::string Sql(const std::string& sql) {
        if (cluster_) return cluster_->Psql(database_, sql);
        // This is a connection of its own, apart from any that a store holds, so it sees committed
        // data only.
        sqlite3* db = nullptr;
        std::string first;
        char* error = nullptr;
        EXPECT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                // The callback runs once per row. The emptiness check keeps a later row from
                // replacing a value already taken, and SQL NULL arrives as a null pointer, which
                // must not be assigned to a string.
                if (text.empty() && values[0]) text = values[0];
                // Any other return value would make sqlite3_exec stop and report SQLITE_ABORT.
                return 0;
            },
            &first, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
        // The message comes from SQLite's own allocator, so it goes back through sqlite3_free, and
        // only after the expectation above has printed it. It is null when nothing failed, which
        // sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(db);
        return first;
    }
    // Finds indexes as well as tables, since both to_regclass and sqlite_master know them; the
    // upgrade case relies on that. The name is pasted into the SQL, so it must hold no quote, and
    // PostgreSQL folds it to lower case. psql prints a true boolean as "t".
    bool TableExists(const std::string& name) {
        return cluster_ ? Sql("SELECT to_regclass('" + name + "') IS NOT NULL") == "t"
                        : Sql("SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'") == "1";
    }

    // On failure the test goes on with a default Player, so later checks may fail as a
    // consequence; the first reported failure is the one to read.
    static Player Add(Store& store, const std::string& name) {
        auto added = store.AddPlayer(name, HashOf(name));
        EXPECT_TRUE(added) << name << ": " << added.message;
        return added ? *added.value : Player{};
    }
    // Keeps the order of the listing, so comparing the result with a list of names checks the
    // ranking too.
    static std::vector<std::string> Names(const Listing& listing) {
        std::vector<std::string> names;
        for (const Entry& e : listing.entries) names.push_back(e.name);
        return names;
    }

    // Set for SQLite only.
    std::optional<records::testing::TempFolder> folder_;
    // Not owned here. It stays null for SQLite, and Sql and TableExists choose their path by that.
    records::testing::PostgresCluster* cluster_ = nullptr;
    // A file path for SQLite, or what CreateDatabase returned for PostgreSQL. OpenStore gets
    // nothing but this string, so the backend has to follow from it.
    std::string database_;
};

TEST_P(StoreTest, PlayersRegisterOnceAndAreFoundByTheirSecretOrName) {
    auto store = Open();
    ASSERT_TRUE(store);
    const Player ana = Add(*store, "ana");
    const Player bob = Add(*store, "bob");
    EXPECT_NE(ana.id, bob.id);

    auto byHash = store->FindPlayerBySecretHash(HashOf("ana"));
    ASSERT_TRUE(byHash) << byHash.message;
    EXPECT_EQ(byHash.value->id, ana.id);
    EXPECT_EQ(byHash.value->name, "ana");
    auto byName = store->FindPlayerByName("bob");
    ASSERT_TRUE(byName) << byName.message;
    EXPECT_EQ(byName.value->id, bob.id);

    // Neither a taken name nor a secret in use registers; no answer repeats a hash.
    const std::string otherHash = "hash:never-said";
    // Each case breaks one rule only: "ana" is taken but comes with an unused hash, while "carla"
    // is free but comes with bob's hash. A conflict can then have just one cause.
    struct Case {
        std::string name, hash;
    } taken[] = {{"ana", otherHash}, {"carla", HashOf("bob")}};
    for (const Case& c : taken) {
        auto again = store->AddPlayer(c.name, c.hash);
        EXPECT_FALSE(again);
        EXPECT_EQ(again.error, StoreError::conflict) << c.name;
        EXPECT_EQ(again.message.find(c.hash), std::string::npos) << again.message;
    }
    // The name was free, so a registration that stored the player before noticing the duplicate
    // hash would be found here.
    EXPECT_FALSE(store->FindPlayerByName("carla"));

    // This hash was offered above together with the taken name "ana", so finding nobody also shows
    // that the refused call stored nothing.
    auto noHash = store->FindPlayerBySecretHash(otherHash);
    EXPECT_EQ(noHash.error, StoreError::notFound);
    EXPECT_EQ(noHash.message.find(otherHash), std::string::npos) << noHash.message;
    EXPECT_EQ(store->FindPlayerByName("ANA").error, StoreError::notFound);  // byte for byte
}

TEST_P(StoreTest, TheBestScoreIsKeptAndAnswered) {
    auto store = Open();
    ASSERT_TRUE(store);
    const Player ana = Add(*store, "ana");
    // The answer is the best after the post, not the score just posted: 50 after 100 answers 100,
    // 0 after 150 answers 150, and 151 replaces 150 by the smallest possible step.
    struct Post {
        int score, best;
    } posts[] = {{100, 100}, {50, 100}, {100, 100}, {150, 150}, {0, 150}, {151, 151}};
    for (const Post& p : posts) {
        auto best = store->PostScore(kTable, ana, p.score);
        ASSERT_TRUE(best) << best.message;
        EXPECT_EQ(*best.value, p.best) << "after posting " << p.score;
    }
    // Tables keep their own bests.
    EXPECT_EQ(store->PostScore("2Leaderboard_Level_2", ana, 7).value.value_or(-1), 7);
    // Six posts to this table must have left one entry, not six, and the 7 posted to the other
    // table must not show up here.
    auto listing = store->Around(kTable, &ana, 13);
    ASSERT_TRUE(listing) << listing.message;
    ASSERT_EQ(listing.value->entries.size(), 1u);
    EXPECT_EQ(listing.value->entries[0].score, 151);

    // ana is the only player registered, so an id 1000 above hers belongs to nobody. The store has
    // to answer notFound, not a general database failure.
    const Player ghost{ana.id + 1000, "ghost"};
    EXPECT_EQ(store->PostScore(kTable, ghost, 10).error, StoreError::notFound);
}

TEST_P(StoreTest, TiesGoToTheEarlierPostAndARepeatKeepsItsPlace) {
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<Player> players;
    // The names are out of alphabetical order, so a listing sorted by name would not match.
    // Registering and posting happen in the same order here, so this part alone cannot tell a tie
    // broken by time from one broken by id; the 501 posts below can.
    for (const char* name : {"c", "a", "d", "b"}) {
        players.push_back(Add(*store, name));
        ASSERT_TRUE(store->PostScore(kTable, players.back(), 500));
    }
    // Equal and lower posts change neither the score nor the time it was posted.
    ASSERT_TRUE(store->PostScore(kTable, players[0], 500));
    ASSERT_TRUE(store->PostScore(kTable, players[1], 400));
    // Had the repeated 500 refreshed c's time, c would now come last. Had the 400 replaced a's
    // score, a would.
    auto listing = store->Around(kTable, nullptr, 13);
    ASSERT_TRUE(listing) << listing.message;
    EXPECT_EQ(Names(*listing.value), (std::vector<std::string>{"c", "a", "d", "b"}));
    // Tied players still get positions of their own: four scores of 500 take 1, 2, 3 and 4, not a
    // shared 1.
    for (size_t i = 0; i < listing.value->entries.size(); ++i)
        EXPECT_EQ(listing.value->entries[i].position, static_cast<int>(i) + 1);

    // A better post moves ahead; among the tied, the earlier post stays first.
    ASSERT_TRUE(store->PostScore(kTable, players[3], 501));
    // b reached 501 first although d registered before it, so b must lead. c and a stay at 500 in
    // their old order, which gives b, d, c, a.
    ASSERT_TRUE(store->PostScore(kTable, players[2], 501));
    listing = store->Around(kTable, &players[1], 13);
    ASSERT_TRUE(listing) << listing.message;
    EXPECT_EQ(Names(*listing.value), (std::vector<std::string>{"b", "d", "c", "a"}));
    EXPECT_FALSE(listing.value->combined);
}

TEST_P(StoreTest, ListingsShowTheTopAndThePlayersNeighbours) {
    auto store = Open();
    ASSERT_TRUE(store);
    // 30 players, "p<rank>"; ranks come in tied threes, posted lowest scores first so that the score, and only
    // among equals the post, decides.
    std::vector<Player> byRank(31);
    // Index 0 stays unused so that index and rank are the same number.
    for (int rank = 1; rank <= 30; ++rank) byRank[static_cast<size_t>(rank)] = Add(*store, "p" + std::to_string(rank));
    // Group 9, ranks 28 to 30, posts first with 1000 - 90 = 910, and group 0, ranks 1 to 3, posts
    // last with 1000. Within a group the lower rank posts first and so wins the tie.
    for (int group = 9; group >= 0; --group) {
        for (int rank = group * 3 + 1; rank <= group * 3 + 3; ++rank)
            ASSERT_TRUE(store->PostScore(kTable, byRank[static_cast<size_t>(rank)], 1000 - 10 * group));
    }
    // Registered but never posts, which is what rank -1 in the cases needs.
    const Player outsider = Add(*store, "outsider");
    const char* small = "2Leaderboard_Level_8";
    // The scores run from 99 down to 92 without a tie, and eight entries are fewer than the 13
    // asked for.
    for (int rank = 1; rank <= 8; ++rank)
        ASSERT_TRUE(store->PostScore(small, byRank[static_cast<size_t>(rank)], 100 - rank));

    struct Case {
        const char* table;
        int rank;  // 0: no player; -1: a player without an entry
        int count;
        // True when the listing is more than the plain top of the table: either the top joined
        // with the player's surroundings, or, for a count of 1, the player's own entry alone.
        bool combined;
        std::vector<int> positions;
    };
    // Both ends are included, so run(1, 6) gives six positions.
    const auto run = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    };
    const auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // For a player ranked below the count n, the expected list is the top n / 2 plus n - n / 2
    // entries around the player. At rank 20, n = 13 gives 1 to 6 and 17 to 23; n = 12 gives 1 to 6
    // and 17 to 22, with the odd place going above the player. At rank 28 the window would be 25
    // to 31, past the last entry, so it slides to 24 to 30. A rank within n gives the plain top.
    const Case cases[] = {
        {kTable, 20, 13, true, join(run(1, 6), run(17, 23))},
        {kTable, 13, 13, false, run(1, 13)},
        {kTable, 1, 13, false, run(1, 13)},
        {kTable, 14, 13, true, join(run(1, 6), run(11, 17))},
        {kTable, 28, 13, true, join(run(1, 6), run(24, 30))},
        {kTable, 30, 13, true, join(run(1, 6), run(24, 30))},
        {kTable, 0, 13, false, run(1, 13)},
        {kTable, -1, 13, false, run(1, 13)},
        {kTable, 20, 10, true, join(run(1, 5), run(18, 22))},
        {kTable, 20, 12, true, join(run(1, 6), run(17, 22))},
        {kTable, 20, 50, false, run(1, 30)},
        {kTable, 20, 1, true, {20}},
        {kTable, 20, 0, false, {}},
        {small, 8, 13, false, run(1, 8)},
        {"2Leaderboard_Level_9", 3, 13, false, {}},
    };
    for (const Case& c : cases) {
        // byRank is indexed for positive ranks only; -1 would wrap to a huge index in the cast.
        const Player* asking = c.rank > 0 ? &byRank[static_cast<size_t>(c.rank)] : c.rank < 0 ? &outsider : nullptr;
        auto listing = store->Around(c.table, asking, c.count);
        ASSERT_TRUE(listing) << listing.message;
        const std::string label = std::string(c.table) + " rank " + std::to_string(c.rank) + " count " +
                                  std::to_string(c.count);
        EXPECT_EQ(listing.value->combined, c.combined) << label;
        std::vector<int> positions;
        for (const Entry& e : listing.value->entries) {
            positions.push_back(e.position);
            // The names carry the rank, so this ties each position to the one player who should
            // hold it, in both tables.
            EXPECT_EQ(e.name, "p" + std::to_string(e.position)) << label;
            // Reverses the posting formula. Position 20 lies in group (20 - 1) / 3 = 6 and scores
            // 940, as do 19 and 21, because the division drops the remainder.
            const int score = c.table == small ? 100 - e.position : 1000 - 10 * ((e.position - 1) / 3);
            EXPECT_EQ(e.score, score) << label << " position " << e.position;
        }
        EXPECT_EQ(positions, c.positions) << label;
    }
}

TEST_P(StoreTest, AchievementsUnlockOnce) {
    auto store = Open();
    ASSERT_TRUE(store);
    const Player ana = Add(*store, "ana");
    const Player bob = Add(*store, "bob");
    // A repeated unlock is a success that answers false, not a conflict, so callers can repeat it
    // freely.
    struct Case {
        const char* achievement;
        bool newly;
    } unlocks[] = {{"Level 3", true}, {"Level 3", false}, {"Level 1", true}, {"Level 1", false}};
    for (const Case& c : unlocks) {
        auto unlocked = store->Unlock(ana, c.achievement);
        ASSERT_TRUE(unlocked) << unlocked.message;
        EXPECT_EQ(*unlocked.value, c.newly) << c.achievement;
    }
    // Level 3 was unlocked first yet comes second, so the list is not in unlock order. A failed
    // call would leave the value empty, which does not equal any list.
    EXPECT_EQ(store->Achievements(ana).value, (std::vector<std::string>{"Level 1", "Level 3"}));
    EXPECT_EQ(store->Achievements(bob).value, std::vector<std::string>{});
    EXPECT_EQ(store->Unlock(Player{bob.id + 1000, "ghost"}, "Level 1").error, StoreError::notFound);
}

TEST_P(StoreTest, SchemaIsCurrentAndEverythingSurvivesAReopen) {
    const int current = static_cast<int>(Steps().size());
    {
        // The block destroys this store before the next one opens, so what is checked afterwards
        // comes from the database and not from a store's memory.
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->SchemaVersion(), current);
        const Player ana = Add(*store, "ana");
        ASSERT_TRUE(store->PostScore(kTable, ana, 321));
        ASSERT_TRUE(store->Unlock(ana, "Level 2"));
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), current);
    auto ana = store->FindPlayerBySecretHash(HashOf("ana"));
    ASSERT_TRUE(ana) << ana.message;
    // Posting 1 serves as a read: it is below the stored best, so the answer is 321 and nothing
    // changes.
    EXPECT_EQ(store->PostScore(kTable, *ana.value, 1).value.value_or(-1), 321);
    EXPECT_EQ(store->Achievements(*ana.value).value, std::vector<std::string>{"Level 2"});
}

TEST_P(StoreTest, AnOldSchemaIsUpgradedStepByStepAndANewerOneRefused) {
    // A copy, so that steps can be appended. The views still point at the text behind the built-in
    // list.
    const std::vector<std::string_view> current(Steps().begin(), Steps().end());
    const int version = static_cast<int>(current.size());
    {
        auto store = OpenWith(current);
        ASSERT_TRUE(store) << store.message;
        ASSERT_TRUE((*store.value)->PostScore(kTable, Add(**store.value, "ana"), 77));
    }
    // A step that fails leaves no trace and the version where it was.
    std::vector<std::string_view> broken = current;
    // The first statement succeeds and the second fails, so extra is absent afterwards only if the
    // whole step is rolled back.
    broken.push_back("CREATE TABLE extra (x integer); SELECT * FROM no_such_table;");
    auto refused = OpenWith(broken);
    EXPECT_FALSE(refused);
    // Messages count steps from 1, so the one appended after the existing steps is number version
    // + 1.
    EXPECT_NE(refused.message.find("step " + std::to_string(version + 1)), std::string::npos) << refused.message;
    EXPECT_FALSE(TableExists("extra"));
    EXPECT_EQ(Sql("SELECT version FROM schema_version"), std::to_string(version));

    std::vector<std::string_view> extended = current;
    extended.push_back("CREATE INDEX scores_by_player ON scores (player_id);");
    {
        // The database is already at the current version, so just the appended step is due. ana's
        // 77 has to come through it, and the block closes this store before the next open.
        auto upgraded = OpenWith(extended);
        ASSERT_TRUE(upgraded) << upgraded.message;
        EXPECT_EQ((*upgraded.value)->SchemaVersion(), version + 1);
        auto ana = (*upgraded.value)->FindPlayerByName("ana");
        ASSERT_TRUE(ana);
        EXPECT_EQ((*upgraded.value)->PostScore(kTable, *ana.value, 1).value.value_or(-1), 77);
    }
    EXPECT_TRUE(TableExists("scores_by_player"));

    // This program knows one step fewer than the database has.
    auto newer = records::OpenStore(database_);
    EXPECT_FALSE(newer);
    EXPECT_NE(newer.message.find("newer"), std::string::npos) << newer.message;
}

TEST_P(StoreTest, HostileStringsAreStoredLiterallyAndHarmNothing) {
    auto store = Open();
    ASSERT_TRUE(store);
    // The control entry: whatever the strings below do, this player and the score of 42 must still
    // be there, alone in kTable, at the end.
    const Player keeper = Add(*store, "keeper");
    ASSERT_TRUE(store->PostScore(kTable, keeper, 42));
    // Each string serves as player name, table name and achievement. The long one and the raw
    // bytes break the rules that NameProblem tests for, and the store accepts them, so those rules
    // have to be applied before it is called. "keeper " must remain a different player from
    // "keeper".
    const std::string hostile[] = {
        "'; DROP TABLE scores; --",
        "Robert'); DROP TABLE players;--",
        "\"quoted\" and 'single'",
        "back\\slash \\x00 \\' %s %n",
        "100%_ LIKE '%'",
        "$1 $$ ?1 :name @p",
        "\xff\xfe\x80\xc0\xaf raw bytes",
        "\xe7\x8e\xa9\xe5\xae\xb6 \xf0\x9f\x8e\xae",
        "keeper ",
        std::string(2000, 'x'),
    };
    int score = 1;
    for (const std::string& s : hostile) {
        const Player p = Add(*store, s);
        auto found = store->FindPlayerByName(s);
        ASSERT_TRUE(found) << found.message;
        EXPECT_EQ(found.value->name, s);
        EXPECT_EQ(found.value->id, p.id);
        // Each string gets a different score in a table of its own, so two strings treated as one
        // would show as a wrong score or a second entry.
        EXPECT_EQ(store->PostScore(s, p, score).value.value_or(-1), score);
        auto listing = store->Around(s, &p, 13);
        ASSERT_TRUE(listing) << listing.message;
        ASSERT_EQ(listing.value->entries.size(), 1u);
        EXPECT_EQ(listing.value->entries[0].name, s);
        EXPECT_EQ(listing.value->entries[0].score, score);
        ASSERT_TRUE(store->Unlock(p, s));
        EXPECT_EQ(store->Achievements(p).value, std::vector<std::string>{s});
        ++score;
    }
    auto kept = store->Around(kTable, nullptr, 13);
    ASSERT_TRUE(kept) << kept.message;
    ASSERT_EQ(kept.value->entries.size(), 1u);
    EXPECT_EQ(kept.value->entries[0].name, "keeper");
    // Counts keeper and the ten strings, 11 rows: the table still exists and no two names were
    // merged.
    EXPECT_EQ(Sql("SELECT count(*) FROM players"), std::to_string(1 + std::size(hostile)));
}

TEST_P(StoreTest, ConcurrentStoresOpenAFreshDatabaseAndLoseNoPost) {
    constexpr int kWriters = 6;
    constexpr int kPosts = 12;
    // Each thread writes only to its own slot, and the vectors keep their size while threads run,
    // so no lock is needed. winners holds int because vector<bool> packs neighbours into shared
    // storage, where such writes would race.
    std::vector<std::unique_ptr<Store>> stores(kWriters);
    std::vector<std::string> problems(kWriters);
    std::vector<int> winners(kWriters, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop goes on changing it. The rest is captured by
        // reference and lives until the joins below.
        threads.emplace_back([&, w] {
            // All open the fresh database at once, then race for one name, then post.
            auto opened = records::OpenStore(database_);
            if (!opened) {
                problems[static_cast<size_t>(w)] = opened.message;
                return;
            }
            Store& store = **opened.value;
            // Same name but a different hash in each thread, so the name is the only thing they
            // can collide on. Losing with a conflict is expected; any other error is a problem.
            auto contested = store.AddPlayer("everyone", "hash:" + std::to_string(w));
            winners[static_cast<size_t>(w)] = contested ? 1 : 0;
            if (!contested && contested.error != StoreError::conflict) problems[static_cast<size_t>(w)] = contested.message;
            auto me = store.AddPlayer("w" + std::to_string(w), HashOf("w" + std::to_string(w)));
            if (!me) {
                problems[static_cast<size_t>(w)] = me.message;
                return;
            }
            for (int i = 1; i <= kPosts; ++i) {
                for (const char* table : {"2Leaderboard_Level_1", "2Leaderboard_Level_2"}) {
                    // The posts are not in rising order, so the best has to be kept. For w = 0
                    // they start 919, 838 and keep falling; for w = 3 they start 12, 931, and the
                    // second is the best.
                    auto best = store.PostScore(table, *me.value, (i * 7919 + w * 31) % 1000);
                    if (!best) problems[static_cast<size_t>(w)] = best.message;
                }
            }
            // Keeps this store open after its thread ends, so the others go on writing beside it.
            stores[static_cast<size_t>(w)] = std::move(*opened.value);
        });
    }
    // Nothing the threads wrote may be read before they are all joined.
    for (std::thread& t : threads) t.join();
    for (const std::string& p : problems) EXPECT_EQ(p, "");
    int won = 0;
    for (int w : winners) won += w;
    EXPECT_EQ(won, 1);

    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), static_cast<int>(Steps().size()));
    for (const char* table : {"2Leaderboard_Level_1", "2Leaderboard_Level_2"}) {
        // A count of 50 leaves room for all six writers. The player "everyone" never posts and so
        // has no entry.
        auto listing = store->Around(table, nullptr, 50);
        ASSERT_TRUE(listing) << listing.message;
        EXPECT_EQ(listing.value->entries.size(), static_cast<size_t>(kWriters));
        for (const Entry& e : listing.value->entries) {
            // Writers are named w and their number, so "w3" gives 3. That number is enough to work
            // out the expected best again from the posting formula.
            const int w = std::stoi(e.name.substr(1));
            int best = 0;
            for (int i = 1; i <= kPosts; ++i) best = std::max(best, (i * 7919 + w * 31) % 1000);
            EXPECT_EQ(e.score, best) << table << " " << e.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             // Becomes the end of the test's name, where GoogleTest allows only
                             // letters, digits and underscores.
                             return info.param == Backend::postgres ? "Postgres" : "Sqlite";
                         });

}  // namespace
