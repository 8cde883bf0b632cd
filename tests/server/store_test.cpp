// The ranking store on SQLite and on PostgreSQL: the same cases for both.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "postgres_connection.h"
#include "ranking_schema.h"
#include "sqlite_connection.h"
#include "store_backends.h"

using ranking::RankingEntry;
using ranking::RateLimit;

namespace {

// A maximum of 0 records switches the limit off instead of refusing everything, so tests can store
// many rows from one address, 105 of them in the ranking limit's case.
constexpr RateLimit kNoLimit{0, 60};

// Id, verified flag and replay are not set here: the store gives the id, and an entry counts as
// verified through the replay passed to add() or markVerified(). The comment is derived from the
// name, so a test can tell later that it was left alone. Entries share one client address by
// default, which matters as soon as a test passes a real rate limit.
RankingEntry entry(const std::string& name, std::uint32_t high, std::uint32_t low,
                   std::uint32_t chain, std::int64_t time, const std::string& client = "10.0.0.1") {
    RankingEntry e;
    e.name = name;
    e.comment = "c-" + name;
    e.scoreHigh = high;
    e.scoreLow = low;
    e.maxChain = chain;
    e.createdAt = time;
    e.clientAddress = client;
    return e;
}

// The part of an entry that the rankings are compared by. Id, comment, level, verified flag and
// address are left out, so a test that depends on one of those has to check it separately.
struct Row {
    std::string name;
    std::uint32_t high, low, chain;
    std::int64_t time;
    bool operator==(const Row&) const = default;
};

// Keeps the order of the entries, so comparing the result with an expected list checks the sorting
// as well as the contents.
std::vector<Row> rows(const std::vector<RankingEntry>& entries) {
    std::vector<Row> out;
    for (const RankingEntry& e : entries)
        out.push_back({e.name, e.scoreHigh, e.scoreLow, e.maxChain, e.createdAt});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Without it a failed comparison would print the rows as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name << ' ' << row.high << ' ' << row.low << ' ' << row.chain << ' ' << row.time;
}

// Runs each TEST_P below once per backend, with a new database for each run, so ids and counted
// requests do not carry over from one test to the next.
class RankingStoreTest : public testing::TestWithParam<Backend> {
protected:
    // Must stay declared before the store: members are initialised in this order, and the store is
    // opened at the database's location. Destruction runs in reverse, so the store lets go of its
    // connection before the database is cleared away.
    FreshDatabase database{GetParam()};
    std::unique_ptr<ranking::RankingStore> store = ranking::openStore(database.location());

    // With the limit off nothing may be refused, so a refusal here is a failure of the test
    // itself. The expectation is not fatal, and the id is returned in either case.
    std::int64_t add(const RankingEntry& e) {
        const ranking::AddResult result = store->add(e, kNoLimit);
        EXPECT_TRUE(result.stored);
        return result.id;
    }
};

TEST_P(RankingStoreTest, RankingOrdersByScoreThenChainThenTimeWithEachNamesBestOnly) {
    add(entry("low-high-part", 0, 999999999, 50, 100));
    add(entry("high-part", 1, 0, 1, 200));  // the high part outweighs any low part
    add(entry("long-chain", 0, 5000, 9, 300));
    add(entry("short-chain", 0, 5000, 3, 50));  // same score, shorter chain: after
    add(entry("late", 0, 5000, 9, 400));        // same score and chain, later: after
    add(entry("repeat", 0, 100, 1, 10));
    add(entry("repeat", 0, 7000, 2, 20));   // the name's best
    add(entry("repeat", 0, 7000, 2, 30));   // equal, later: the earlier one stays
    add(entry("repeat", 0, 6000, 99, 40));  // longer chain but lower score: not best

    const std::vector<Row> expected = {
        {"high-part", 1, 0, 1, 200}, {"low-high-part", 0, 999999999, 50, 100},
        {"repeat", 0, 7000, 2, 20},  {"long-chain", 0, 5000, 9, 300},
        {"late", 0, 5000, 9, 400},   {"short-chain", 0, 5000, 3, 50},
    };
    EXPECT_EQ(rows(store->topEntries(100)), expected);
    // A smaller limit must give the first rows of the same order, not another selection.
    EXPECT_EQ(rows(store->topEntries(2)), std::vector<Row>(expected.begin(), expected.begin() + 2));

    // The list for one name keeps all its entries, including the two equal scores that the ranking
    // folds into one row. It has the same order: 7000 at time 20 before 7000 at time 30, then 6000
    // despite its chain of 99.
    const std::vector<Row> repeat = {{"repeat", 0, 7000, 2, 20},
                                     {"repeat", 0, 7000, 2, 30},
                                     {"repeat", 0, 6000, 99, 40},
                                     {"repeat", 0, 100, 1, 10}};
    EXPECT_EQ(rows(store->entriesForName("repeat", 1000)), repeat);
    EXPECT_TRUE(store->entriesForName("nobody", 1000).empty());
}

TEST_P(RankingStoreTest, StoresTextsAndLargestNumbersExactly) {
    // The quote in the name would end a string literal if the text were pasted into the statement
    // instead of bound as a parameter. 0xFFFFFFFF is 4294967295, above the 2147483647 that a
    // signed 32-bit column can hold, so the columns have to be wider.
    RankingEntry e =
        entry("名前 '); DROP TABLE entries;--", 0xFFFFFFFFu, 999999999, 0xFFFFFFFFu, 1'800'000'000);
    // Markup, quotes, a backslash and full-width characters must come back byte for byte: the
    // store does no escaping of its own.
    e.comment = "<b>&amp;</b> \" ' \\ ％ 　";
    const std::int64_t id = add(e);
    const std::vector<RankingEntry> top = store->topEntries(100);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].id, id);
    EXPECT_EQ(top[0].name, e.name);
    EXPECT_EQ(top[0].comment, e.comment);
    EXPECT_EQ(top[0].scoreHigh, 0xFFFFFFFFu);
    EXPECT_EQ(top[0].scoreLow, 999999999u);
    EXPECT_EQ(top[0].maxChain, 0xFFFFFFFFu);
    EXPECT_EQ(top[0].createdAt, 1'800'000'000);
}

TEST_P(RankingStoreTest, RankingHoldsAtMostTheLimit) {
    // The scores run from 0 to 104. The best hundred are 104 down to 5, so n104 comes first, n5
    // last, and n0 to n4 fall out.
    for (std::uint32_t i = 0; i < 105; ++i) add(entry("n" + std::to_string(i), 0, i, 0, i));
    const std::vector<RankingEntry> top = store->topEntries(100);
    ASSERT_EQ(top.size(), 100u);
    EXPECT_EQ(top.front().name, "n104");
    EXPECT_EQ(top.back().name, "n5");
}

TEST_P(RankingStoreTest, RateLimitCountsRecordsOfOneAddressWithinTheWindow) {
    const RateLimit limit{3, 60};
    struct Case {
        std::string client;
        std::int64_t time;
        bool stored;
    };
    // Order matters, as each case builds on the rows before it. At 1060 the window holds 1010 and
    // 1059, two records, so a third is stored. Had the refused try at 1059 been counted as well,
    // there would be three and this one would be refused.
    const Case cases[] = {
        {"a", 1000, true},  {"a", 1010, true},
        {"a", 1059, true},  {"a", 1059, false},  // a fourth within the minute
        {"b", 1059, true},                       // another address has its own count
        {"a", 1060, true},                       // the first left the window (1000 is not > 1000)
        {"a", 1061, false},                      // 1010, 1059, 1060 are still in it
        {"a", 1200, true},
    };
    for (const Case& c : cases) {
        const ranking::AddResult result = store->add(entry("x", 0, 1, 1, c.time, c.client), limit);
        EXPECT_EQ(result.stored, c.stored) << c.client << " at " << c.time;
    }
    // Five records of "a" and one of "b" share the name x, so one lookup counts them all.
    EXPECT_EQ(store->entriesForName("x", 1000).size(), 6u);  // the refused ones are not stored
}

TEST_P(RankingStoreTest, ReopeningKeepsRecordsAndSchemaVersion) {
    add(entry("kept", 0, 42, 4, 1));
    // Closes the first connection before the second is opened, so the record has to come from the
    // database and not from anything the store still holds.
    store.reset();
    store = ranking::openStore(database.location());
    EXPECT_EQ(rows(store->topEntries(100)), (std::vector<Row>{{"kept", 0, 42, 4, 1}}));
    // Written as a plain number on purpose of the check: raising the schema version makes this
    // line fail until it is changed along with it.
    EXPECT_EQ(ranking::currentSchemaVersion(), 6);
}

// The client address each entry holds now, by name.
std::map<std::string, std::string> addresses(const ranking::StoreLocation& location) {
    // Reads the table past the store, on a connection of its own, to see what is really kept. Both
    // columns are dereferenced, so they must not be NULL: a forgotten address is an empty string.
    // Names must differ, since a repeated one would overwrite the earlier.
    std::unique_ptr<ranking::SqlConnection> connection = rawConnection(location);
    std::map<std::string, std::string> out;
    for (const auto& row : connection->query("SELECT name, client_address FROM entries", {}))
        out[*row.at(0)] = *row.at(1);
    return out;
}

TEST_P(RankingStoreTest, AddressesAreKeptOnlyAsLongAsTheRateLimitOrTheOperatorNeedsThem) {
    // No keeping time is passed, so the 60-second window decides. The add at 1100 forgets what is
    // older than 1100 - 60 = 1040. The entry at 1000 loses its address, while the one at exactly
    // 1040 keeps it.
    const RateLimit limit{5, 60};
    store->add(entry("old", 0, 1, 1, 1000, "10.0.0.1"), limit);
    store->add(entry("edge", 0, 1, 1, 1040, "10.0.0.2"), limit);
    store->add(entry("new", 0, 1, 1, 1100, "10.0.0.3"), limit);  // forgets entries before 1040
    EXPECT_EQ(addresses(database.location()),
              (std::map<std::string, std::string>{
                  {"old", ""}, {"edge", "10.0.0.2"}, {"new", "10.0.0.3"}}));

    // Kept for a day on the operator's request: the rate limit's minute no longer decides.
    const std::int64_t day = 24 * 60 * 60;
    // The cutoff is now 1100 + day - 1 - day = 1099, just before the entry made at 1100, so that
    // entry keeps its address. The 60-second window alone would have cleared it.
    store->add(entry("later", 0, 1, 1, 1100 + day - 1, "10.0.0.4"), limit, day);
    EXPECT_EQ(addresses(database.location()).at("new"), "10.0.0.3");
    // The bound is exclusive here too: "later" was made at exactly this time and keeps its
    // address, while all the older ones lose theirs.
    store->forgetAddressesBefore(1100 + day - 1);
    EXPECT_EQ(addresses(database.location()),
              (std::map<std::string, std::string>{
                  {"old", ""}, {"edge", ""}, {"new", ""}, {"later", "10.0.0.4"}}));
    // A forgotten address no longer counts for the rate limit, which never looks that far.
    EXPECT_TRUE(
        store->add(entry("again", 0, 1, 1, 1100 + day, "10.0.0.3"), RateLimit{1, 60}).stored);
}

TEST_P(RankingStoreTest, VerifiedEntriesKeepTheirReplayAndLevelAndHaveTheirOwnRanking) {
    // The bytes run from 255 down to 0. Storage that treated them as text could reject or change
    // the high ones, and a C string would end at the zero byte.
    std::string replay;  // every byte value, as a replay file may hold
    for (int i = 0; i < 256; ++i) replay += static_cast<char>(255 - i);
    RankingEntry proven = entry("proven", 0, 900, 5, 10);
    proven.level = 7;
    // Passing a replay is what makes the entry verified; the test sets no flag itself. The 0
    // before it asks for no longer keeping of addresses.
    const std::int64_t provenId = store->add(proven, kNoLimit, 0, replay).id;
    add(entry("claimed", 0, 5000, 9, 20));  // better, but without a replay
    RankingEntry provenLater = entry("claimed", 0, 100, 1, 30);
    provenLater.level = 2;
    // This name already has a better entry without a replay. The two rankings must therefore pick
    // different rows for it: 5000 in the general one, 100 in the verified one.
    const std::int64_t laterId = store->add(provenLater, kNoLimit, 0, "x").id;

    EXPECT_EQ(store->replay(provenId), replay);
    EXPECT_EQ(store->replay(laterId), "x");
    EXPECT_EQ(store->replay(provenId + 100), std::nullopt);
    EXPECT_EQ(rows(store->topEntries(100)),
              (std::vector<Row>{{"claimed", 0, 5000, 9, 20}, {"proven", 0, 900, 5, 10}}));
    const std::vector<RankingEntry> verified = store->topEntries(100, true);
    EXPECT_EQ(rows(verified),
              (std::vector<Row>{{"proven", 0, 900, 5, 10}, {"claimed", 0, 100, 1, 30}}));
    ASSERT_EQ(verified.size(), 2u);
    EXPECT_TRUE(verified[0].verified);
    EXPECT_EQ(verified[0].level, 7u);
    EXPECT_EQ(verified[1].level, 2u);
    const std::vector<RankingEntry> claimed = store->entriesForName("claimed", 1000);
    ASSERT_EQ(claimed.size(), 2u);
    EXPECT_FALSE(claimed[0].verified);
    EXPECT_EQ(claimed[0].level, 0u);
    // With the last argument true, the unverified 5000 is left out of the name's list as well.
    EXPECT_EQ(rows(store->entriesForName("claimed", 1000, true)),
              (std::vector<Row>{{"claimed", 0, 100, 1, 30}}));
}

TEST_P(RankingStoreTest, MarkingVerifiedNeedsTheStoredScoreAndChainAndChangesNothingElse) {
    const std::int64_t id = add(entry("sent", 1, 2345, 6, 10));
    // The name is empty and the time 0 because matching looks at score and chain alone. The level
    // is not compared either: it is taken over by the entry when the mark succeeds.
    RankingEntry played = entry("", 1, 2345, 6, 0);
    played.level = 12;
    RankingEntry otherScore = played;
    otherScore.scoreLow = 2346;
    RankingEntry otherChain = played;
    otherChain.maxChain = 7;
    // The refusals come first, while the entry is still unverified, so the checks after them can
    // show that a refused call left no flag, no replay and no place in the verified ranking.
    EXPECT_EQ(store->markVerified(id + 1, played, "r"), ranking::MarkResult::NoSuchEntry);
    EXPECT_EQ(store->markVerified(id, otherScore, "r"), ranking::MarkResult::OtherRecord);
    EXPECT_EQ(store->markVerified(id, otherChain, "r"), ranking::MarkResult::OtherRecord);
    EXPECT_FALSE(store->entry(id)->verified);
    EXPECT_EQ(store->replay(id), std::nullopt);
    EXPECT_TRUE(store->topEntries(100, true).empty());

    EXPECT_EQ(store->markVerified(id, played, "replay"), ranking::MarkResult::Marked);
    // A second mark does not replace the first: the stored replay is still "replay" below, not
    // "again".
    EXPECT_EQ(store->markVerified(id, played, "again"), ranking::MarkResult::AlreadyVerified);
    const std::optional<RankingEntry> marked = store->entry(id);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->verified);
    EXPECT_EQ(marked->level, 12u);
    EXPECT_EQ(marked->name, "sent");
    EXPECT_EQ(marked->comment, "c-sent");
    EXPECT_EQ(marked->createdAt, 10);
    EXPECT_EQ(store->replay(id), "replay");
    // Marking also has to enter the record in the verified ranking, which held nothing before.
    EXPECT_EQ(rows(store->topEntries(100, true)), (std::vector<Row>{{"sent", 1, 2345, 6, 10}}));
}

TEST_P(RankingStoreTest, RateLimitCountsAdmittedReplaysWithRecords) {
    const RateLimit limit{3, 60};
    // Admitted replays and stored records draw on one count. The requests at 1000, 1010 and 1020
    // use up the three, so at 1030 both admit() and add() refuse.
    EXPECT_EQ(store->admit("a", 1000, limit), ranking::Admission::Admitted);
    EXPECT_TRUE(store->add(entry("x", 0, 1, 1, 1010, "a"), limit).stored);
    EXPECT_EQ(store->admit("a", 1020, limit), ranking::Admission::Admitted);
    EXPECT_EQ(store->admit("a", 1030, limit), ranking::Admission::OverLimit);
    EXPECT_FALSE(store->add(entry("x", 0, 1, 1, 1030, "a"), limit).stored);
    EXPECT_EQ(store->admit("b", 1030, limit), ranking::Admission::Admitted);
    // The window now holds 1010 and 1020, so this is the third. The two refused tries at 1030 must
    // not have been counted, or it would be over the limit.
    EXPECT_EQ(store->admit("a", 1061, limit), ranking::Admission::Admitted);  // 1000 has left
    // The address is at its three again, and a maximum of 0 still lets it through.
    EXPECT_EQ(store->admit("a", 1061, RateLimit{0, 60}), ranking::Admission::Admitted);
    // The counted requests are kept for the window only, however long entries keep addresses.
    EXPECT_TRUE(store->add(entry("x", 0, 1, 1, 2000, "c"), limit, 24 * 60 * 60).stored);
    // The add at 2000 clears counted requests that left the 60-second window, those of "a" and "b"
    // included, although entries were told to keep addresses for a day. One row, its own, remains.
    const auto counted = rawConnection(database.location())
                             ->query("SELECT client_address FROM client_requests", {});
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(*counted[0].at(0), "c");
}

INSTANTIATE_TEST_SUITE_P(Backends, RankingStoreTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

// Databases left by the programs of schema versions 1 and 2, with records in them: the
// current program brings them forward and keeps every record as it was.
class OlderSchemaTest : public testing::TestWithParam<std::tuple<Backend, std::int64_t>> {};

TEST_P(OlderSchemaTest, MigrationKeepsEveryRecord) {
    const auto [backend, version] = GetParam();
    FreshDatabase database(backend);
    {
        // The inner block closes this connection before the store opens the same database. The
        // schema is brought up to the given version and no further, which leaves the tables as
        // they were then.
        std::unique_ptr<ranking::SqlConnection> old = rawConnection(database.location());
        ranking::migrateSchema(*old, version);
        EXPECT_EQ(*old->query("SELECT MAX(version) FROM schema_version", {}).at(0).at(0),
                  std::to_string(version));
        // As the older programs stored them: every entry, and each name's best.
        const std::vector<Row> stored = {{"first", 0, 500, 3, 100},
                                         {"first", 0, 700, 2, 200},
                                         {"名前", 4, 999999999, 0xFFFFFFFFu, 300}};
        // The database is new, so the ids must come out as 1, 2 and 3. The comments and the
        // references from best_entries below rely on that.
        std::int64_t id = 0;
        for (const Row& r : stored) {
            ++id;
            const auto inserted = old->query(
                "INSERT INTO entries (name, comment, score_high, score_low, chain,"
                " created_at, client_address) VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                {r.name, "c" + std::to_string(id), std::int64_t{r.high}, std::int64_t{r.low},
                 std::int64_t{r.chain}, r.time, "10.0.0.9"});
            EXPECT_EQ(*inserted.at(0).at(0), std::to_string(id));
        }
        // These inserts go past the store, so the ranking table has to be filled by hand: id 2
        // beats id 1 for "first" with 700 against 500, and id 3 is the sole entry of its name. Ids
        // start at 1, hence the minus one for the index.
        for (const std::int64_t best : {2, 3}) {
            const Row& r = stored[static_cast<std::size_t>(best - 1)];
            old->query("INSERT INTO best_entries (name, entry_id, score_high, score_low, chain,"
                       " created_at) VALUES ($1, $2, $3, $4, $5, $6)",
                       {r.name, best, std::int64_t{r.high}, std::int64_t{r.low},
                        std::int64_t{r.chain}, r.time});
        }
    }
    // Opening the store is what runs the migration; nothing else is called for it.
    auto store = ranking::openStore(database.location());
    EXPECT_EQ(rows(store->topEntries(100)),
              (std::vector<Row>{{"名前", 4, 999999999, 0xFFFFFFFFu, 300}, {"first", 0, 700, 2, 200}}));
    const std::vector<RankingEntry> first = store->entriesForName("first", 1000);
    EXPECT_EQ(rows(first),
              (std::vector<Row>{{"first", 0, 700, 2, 200}, {"first", 0, 500, 3, 100}}));
    // Entries from before replays existed count as unverified, with level 0. The comment was built
    // from the id, so it also shows that no row's texts were mixed up with another's.
    for (const RankingEntry& e : first) {
        EXPECT_FALSE(e.verified);
        EXPECT_EQ(e.level, 0u);
        EXPECT_EQ(e.comment, "c" + std::to_string(e.id));
    }
    EXPECT_TRUE(store->topEntries(100, true).empty());
    EXPECT_EQ(*rawConnection(database.location())
                   ->query("SELECT MAX(version) FROM schema_version", {})
                   .at(0)
                   .at(0),
              std::to_string(ranking::currentSchemaVersion()));
    // New entries number on from the old ones, verified or not.
    RankingEntry proven = entry("first", 0, 800, 1, 400);
    proven.level = 3;
    const ranking::AddResult added = store->add(proven, kNoLimit, 0, "replay");
    EXPECT_EQ(added.id, 4);
    EXPECT_EQ(rows(store->topEntries(100, true)), (std::vector<Row>{{"first", 0, 800, 1, 400}}));
    // The new 800 takes the place of the old 700 as the best of "first", behind the record with a
    // high part of 4, so it stands second in the general ranking too.
    EXPECT_EQ(store->topEntries(100).at(1).id, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, OlderSchemaTest,
    testing::Combine(testing::Values(Backend::Sqlite, Backend::Postgres), testing::Values(1, 2)),
    [](const testing::TestParamInfo<std::tuple<Backend, std::int64_t>>& version) {
        // GoogleTest wants unique names of letters and digits, which gives for example
        // SqliteVersion1 and PostgresVersion2, four in all.
        return std::string(std::get<0>(version.param) == Backend::Sqlite ? "Sqlite" : "Postgres") +
               "Version" + std::to_string(std::get<1>(version.param));
    });

TEST(RankingSchema, RefusesADatabaseOfANewerVersionAndLeavesItAlone) {
    TempDir dir;
    const std::string path = dir.file("newer.sqlite");
    {
        ranking::SqliteConnection connection(path);
        ranking::migrateSchema(connection);
        // Poses as a database one version ahead of this program.
        connection.query("INSERT INTO schema_version (version) VALUES ($1)",
                         {ranking::currentSchemaVersion() + 1});
    }
    EXPECT_THROW(ranking::openStore({path, ""}), ranking::StoreError);
    ranking::SqliteConnection connection(path);
    // There is one row per version, so the count and the maximum are both the current version plus
    // one. A refused open that had still written a version row would change the count.
    const auto versions = connection.query("SELECT COUNT(*), MAX(version) FROM schema_version", {});
    EXPECT_EQ(*versions.at(0).at(0), std::to_string(ranking::currentSchemaVersion() + 1));
    EXPECT_EQ(*versions.at(0).at(1), std::to_string(ranking::currentSchemaVersion() + 1));
}

TEST(SqliteStore, FilesAreCreatedForTheirOwnerOnly) {
    TempDir dir;
    const std::string path = dir.file("private.sqlite");
    const mode_t previous = umask(0);  // the mode must not depend on the caller's umask
    auto store = ranking::openStore({path, ""});
    // The umask belongs to the whole process, so it is put back before any check can end the test
    // early.
    umask(previous);
    // The store stays open during the checks: SQLite deletes the -wal and -shm files when the last
    // connection closes, and stat() would then fail.
    store->add(entry("x", 0, 1, 1, 1), kNoLimit);
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0) << file;
        // The mask drops the file type bits and leaves the permissions alone.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << file;
    }
}

TEST(SqliteStore, OpensAndReadsWhileAnotherConnectionHoldsTheWriteLock) {
    TempDir dir;
    const std::string path = dir.file("locked.sqlite");
    // The temporary store is gone at the end of this statement, so its connection does not get in
    // the way of the writer.
    ranking::openStore({path, ""})->add(entry("before", 0, 1, 1, 1), kNoLimit);
    ranking::SqliteConnection writer(path);
    // IMMEDIATE takes the write lock at once instead of at the first change. Opening a store whose
    // schema is current must therefore manage without writing, or it would have to wait for this
    // lock.
    writer.query("BEGIN IMMEDIATE", {});
    writer.query("DELETE FROM best_entries", {});  // not committed: readers still see the row
    auto store = ranking::openStore({path, ""});   // as every CGI request does
    EXPECT_EQ(rows(store->topEntries(100)), (std::vector<Row>{{"before", 0, 1, 1, 1}}));
    writer.query("ROLLBACK", {});
}

TEST(SqliteStore, UsesWriteAheadLogging) {
    TempDir dir;
    const std::string path = dir.file("wal.sqlite");
    auto store = ranking::openStore({path, ""});
    // The journal mode is recorded in the database file, so it can be asked for on a second
    // connection.
    ranking::SqliteConnection other(path);
    EXPECT_EQ(*other.query("PRAGMA journal_mode", {}).at(0).at(0), "wal");
}

}  // namespace
