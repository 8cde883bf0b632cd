// The stores keep the identity of every verified game (each game of a two-game file) and
// refuse to keep one game twice; databases of schema versions 3 and 4 are brought forward with
// every record as it was and the identity of every stored game computed by re-playing it. On
// SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "careful_play.h"
#include "hex_text.h"
#include "ranking_schema.h"
#include "sha256_base64.h"
#include "replay_verifier.h"
#include "store_backends.h"

namespace {

using ranking::RankingEntry;

constexpr ranking::RateLimit kNoLimit{0, 60};
constexpr std::uint32_t kSeed = 0x0D15EA5Eu;

struct KeptGame {
    std::string bytes;
    RankingEntry record;  // the re-play's numbers
    GameIdentity identity;
};

KeptGame keptGame(std::uint32_t player) {
    const scorefile::Replay replay =
        replayOfButtons(startAt(kSeed), playCarefully(startAt(kSeed), player, 2000));
    KeptGame game;
    game.bytes = scorefile::encodeReplay(replay);
    const VerifyResult verified = verifyReplayFile(game.bytes);
    EXPECT_TRUE(verified.outcome) << verified.refusal;
    game.identity = verified.identity.value_or(GameIdentity{});
    game.record.scoreHigh = replay.record.scoreHigh;
    game.record.scoreLow = replay.record.scoreLow;
    game.record.maxChain = replay.record.maxChain;
    game.record.level = replay.level;
    return game;
}

RankingEntry named(RankingEntry entry, const std::string& name, std::int64_t time) {
    entry.name = name;
    entry.comment = "c-" + name;
    entry.createdAt = time;
    entry.clientAddress = "10.0.0.1";
    return entry;
}

// The game of the score and the game of the longest chain in one file, as score.rep keeps them.
std::string twoGameFile(const KeptGame& score, const KeptGame& chain) {
    return scorefile::encodeReplayFile(
        {*scorefile::decodeReplay(score.bytes, kRulesVersion).replay,
         *scorefile::decodeReplay(chain.bytes, kRulesVersion).replay});
}

std::int64_t schemaVersion(const FreshDatabase& database) {
    return std::stoll(*rawConnection(database.location())
                           ->query("SELECT MAX(version) FROM schema_version", {})
                           .at(0)
                           .at(0));
}

// An entry as an older program stored it; `firstGame` is the identity version 4 kept.
struct StoredEntry {
    std::string name;
    RankingEntry record;
    std::string replay;  // empty: none
    const GameIdentity* firstGame = nullptr;
};

// Makes a database of schema `version` holding `stored` as entries 1, 2, ...
void storeAsOlderProgram(const FreshDatabase& database, std::int64_t version,
                         const std::vector<StoredEntry>& stored) {
    std::unique_ptr<ranking::SqlConnection> old = rawConnection(database.location());
    ranking::migrateSchema(*old, version);
    std::int64_t id = 0;
    for (const StoredEntry& s : stored) {
        ++id;
        const bool verified = !s.replay.empty();
        old->query(
            "INSERT INTO entries (name, comment, score_high, score_low, chain,"
            " created_at, client_address, level, verified)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
            {s.name, "c" + std::to_string(id), std::int64_t{s.record.scoreHigh},
             std::int64_t{s.record.scoreLow}, std::int64_t{s.record.maxChain}, id * 100, "",
             std::int64_t{verified ? s.record.level : 0}, std::int64_t{verified ? 1 : 0}});
        if (verified)
            old->query("INSERT INTO replays (entry_id, bytes_hex) VALUES ($1, $2)",
                       {id, ranking::toHex(s.replay)});
        if (s.firstGame)
            old->query(
                "INSERT INTO game_identities (entry_id, start_state, sample_count, path_hex)"
                " VALUES ($1, $2, $3, $4)",
                {id, std::int64_t{s.firstGame->startState},
                 static_cast<std::int64_t>(s.firstGame->path.size()),
                 ranking::toHex(encodePath(s.firstGame->path))});
    }
}

// The store, brought to the current schema, holds every entry of `stored` as it was.
void expectEveryRecordKept(const FreshDatabase& database, ranking::RankingStore& store,
                           const std::vector<StoredEntry>& stored) {
    EXPECT_EQ(schemaVersion(database), ranking::currentSchemaVersion());
    std::int64_t id = 0;
    for (const StoredEntry& s : stored) {
        ++id;
        SCOPED_TRACE(s.name);
        const std::optional<RankingEntry> kept = store.entry(id);
        ASSERT_TRUE(kept);
        const bool verified = !s.replay.empty();
        EXPECT_EQ(kept->name, s.name);
        EXPECT_EQ(kept->comment, "c" + std::to_string(id));
        EXPECT_EQ(kept->scoreHigh, s.record.scoreHigh);
        EXPECT_EQ(kept->scoreLow, s.record.scoreLow);
        EXPECT_EQ(kept->maxChain, s.record.maxChain);
        EXPECT_EQ(kept->level, verified ? s.record.level : 0u);
        EXPECT_EQ(kept->verified, verified);
        EXPECT_EQ(store.replay(id).value_or(""), s.replay);
        EXPECT_EQ(kept->replayDigest, verified ? ranking::sha256Hex(s.replay) : "");
    }
}

class GameIdentityStoreTest : public testing::TestWithParam<Backend> {
protected:
    FreshDatabase database{GetParam()};
};

TEST_P(GameIdentityStoreTest, AGameIsKeptOnceWhetherAddedOrMarkingARecordVerified) {
    const KeptGame a = keptGame(1);
    const KeptGame b = keptGame(2);
    ASSERT_FALSE(isSameGame(a.identity, b.identity));
    auto store = ranking::openStore(database.location());
    const ranking::AddResult first =
        store->add(named(a.record, "alice", 10), kNoLimit, 0, a.bytes, {a.identity});
    ASSERT_TRUE(first.stored);
    EXPECT_EQ(store->entryWithSameGame(a.identity), first.id);
    EXPECT_EQ(store->entryWithSameGame(b.identity), std::nullopt);

    const ranking::AddResult again =
        store->add(named(a.record, "mallory", 20), kNoLimit, 0, a.bytes, {a.identity});
    EXPECT_FALSE(again.stored);
    EXPECT_EQ(again.sameGameAs, first.id);

    // A record typed in with the numbers of game a, then verified: not with game a, with b
    // only when it is b's record.
    const std::int64_t typed = store->add(named(a.record, "typed", 30), kNoLimit).id;
    std::int64_t holder = 0;
    EXPECT_EQ(store->markVerified(typed, a.record, a.bytes, {a.identity}, &holder),
              ranking::MarkResult::SameGame);
    EXPECT_EQ(holder, first.id);
    EXPECT_FALSE(store->entry(typed)->verified);
    const std::int64_t typedB = store->add(named(b.record, "bob", 40), kNoLimit).id;
    EXPECT_EQ(store->markVerified(typedB, b.record, b.bytes, {b.identity}, &holder),
              ranking::MarkResult::Marked);
    EXPECT_EQ(store->entryWithSameGame(b.identity), typedB);
    EXPECT_EQ(store->markVerified(typed, b.record, b.bytes, {b.identity}, &holder),
              ranking::MarkResult::SameGame);
    EXPECT_EQ(holder, typedB);
    EXPECT_EQ(store->topEntries(100, true).size(), 2u);
    EXPECT_EQ(store->entriesForName("mallory", 10).size(), 0u);
}

TEST_P(GameIdentityStoreTest, EveryGameOfAFileIsKeptSoNoneCanLaterProveARecordAlone) {
    const KeptGame score = keptGame(1);
    const KeptGame chain = keptGame(2);
    const std::string both = twoGameFile(score, chain);
    auto store = ranking::openStore(database.location());
    const ranking::AddResult kept = store->add(named(score.record, "alice", 10), kNoLimit, 0, both,
                                               {score.identity, chain.identity});
    ASSERT_TRUE(kept.stored);
    EXPECT_EQ(store->entryWithSameGame(score.identity), kept.id);
    EXPECT_EQ(store->entryWithSameGame(chain.identity), kept.id);

    const ranking::AddResult alone =
        store->add(named(chain.record, "mallory", 20), kNoLimit, 0, chain.bytes, {chain.identity});
    EXPECT_FALSE(alone.stored);
    EXPECT_EQ(alone.sameGameAs, kept.id);
    // A new game of the score with the stored game of the chain is refused for the chain.
    const KeptGame fresh = keptGame(3);
    const ranking::AddResult mixed =
        store->add(named(fresh.record, "mallory", 30), kNoLimit, 0, twoGameFile(fresh, chain),
                   {fresh.identity, chain.identity});
    EXPECT_FALSE(mixed.stored);
    EXPECT_EQ(mixed.sameGameAs, kept.id);
    const std::int64_t typed = store->add(named(chain.record, "typed", 40), kNoLimit).id;
    std::int64_t holder = 0;
    EXPECT_EQ(store->markVerified(typed, chain.record, chain.bytes, {chain.identity}, &holder),
              ranking::MarkResult::SameGame);
    EXPECT_EQ(holder, kept.id);
    EXPECT_EQ(store->topEntries(100, true).size(), 1u);
}

// A stored game may prove a record again only under the exact name of the entry that holds
// it and beside a game not stored yet: the player who kept it may send a new best score that
// keeps their older longest chain; any other name, also one that differs only in case or a
// space, is refused naming that entry, and so is a file whose games are all stored. Alike for
// new records and for records verified.
TEST_P(GameIdentityStoreTest, AStoredGameProvesARecordAgainOnlyUnderTheNameThatHoldsIt) {
    const KeptGame score = keptGame(1);
    const KeptGame chain = keptGame(2);
    const KeptGame newScore = keptGame(3);
    const KeptGame otherScore = keptGame(4);
    auto store = ranking::openStore(database.location());
    ASSERT_EQ(store
                  ->add(named(score.record, "alice", 10), kNoLimit, 0, twoGameFile(score, chain),
                        {score.identity, chain.identity})
                  .id,
              1);

    struct Case {
        std::string what;
        bool verifying;  // marks a record typed in by hand, else adds a new one
        std::string name;
        const KeptGame* first;
        const KeptGame* second;  // null: a one-game file
        std::int64_t holder;     // the entry named in the refusal; 0: taken
    };
    const std::vector<Case> cases = {
        {"a new score beside her stored chain", false, "alice", &newScore, &chain, 0},
        {"the same file again", false, "alice", &newScore, &chain, 2},
        {"her stored game of the score alone", false, "alice", &score, nullptr, 1},
        {"another name", false, "mallory", &otherScore, &chain, 1},
        {"the name in another case", false, "Alice", &otherScore, &chain, 1},
        {"the name with a space", false, "alice ", &otherScore, &chain, 1},
        {"another name verifying", true, "mallory", &otherScore, &chain, 1},
        {"her name verifying", true, "alice", &otherScore, &chain, 0},
    };
    std::int64_t time = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameIdentity> games = {c.first->identity};
        std::string bytes = c.first->bytes;
        if (c.second) {
            games.push_back(c.second->identity);
            bytes = twoGameFile(*c.first, *c.second);
        }
        const RankingEntry record = named(c.first->record, c.name, time += 10);
        if (c.verifying) {
            const std::int64_t typed = store->add(record, kNoLimit).id;
            std::int64_t refusedFor = 0;
            EXPECT_EQ(store->markVerified(typed, c.first->record, bytes, games, &refusedFor),
                      c.holder == 0 ? ranking::MarkResult::Marked : ranking::MarkResult::SameGame);
            EXPECT_EQ(refusedFor, c.holder);
            EXPECT_EQ(store->entry(typed)->verified, c.holder == 0);
        } else {
            const ranking::AddResult added = store->add(record, kNoLimit, 0, bytes, games);
            EXPECT_EQ(added.stored, c.holder == 0);
            EXPECT_EQ(added.sameGameAs, c.holder);
        }
    }
    EXPECT_EQ(store->entriesForName("alice", 100, true).size(), 3u);
    EXPECT_EQ(store->entriesForName("mallory", 100, true).size(), 0u);
}

// A database as the version-3 program left it: verified entries with their replays (one game
// stored twice, from before games had an identity), a record without one, and a replay made
// under other rules that no longer re-plays.
TEST_P(GameIdentityStoreTest, MigrationFromVersion3KeepsEveryRecordAndIdentifiesEveryReplay) {
    const KeptGame a = keptGame(1);
    const KeptGame b = keptGame(2);
    scorefile::Replay otherRules = *scorefile::decodeReplay(b.bytes, kRulesVersion).replay;
    ++otherRules.rulesVersion;
    const std::vector<StoredEntry> stored = {
        {"alice", a.record, a.bytes},
        {"mallory", a.record, a.bytes},
        {"bob", b.record, b.bytes},
        {"carol", b.record, ""},
        {"old", b.record, scorefile::encodeReplay(otherRules)},
    };
    storeAsOlderProgram(database, 3, stored);

    auto store = ranking::openStore(database.location());
    expectEveryRecordKept(database, *store, stored);
    const auto identified =
        rawConnection(database.location())
            ->query("SELECT entry_id FROM game_identities ORDER BY entry_id", {});
    ASSERT_EQ(identified.size(), 3u);
    EXPECT_EQ(*identified[0].at(0), "1");
    EXPECT_EQ(*identified[1].at(0), "2");
    EXPECT_EQ(*identified[2].at(0), "3");

    // The games stored before are known now: the earliest entry that holds each is named.
    EXPECT_EQ(store->entryWithSameGame(a.identity), 1);
    EXPECT_EQ(store->entryWithSameGame(b.identity), 3);
    const ranking::AddResult again =
        store->add(named(a.record, "again", 900), kNoLimit, 0, a.bytes, {a.identity});
    EXPECT_FALSE(again.stored);
    EXPECT_EQ(again.sameGameAs, 1);
    const KeptGame c = keptGame(3);
    EXPECT_TRUE(
        store->add(named(c.record, "new", 1000), kNoLimit, 0, c.bytes, {c.identity}).stored);
}

// A database as the version-4 program left it: the first game of each stored file identified,
// the game of the chain of a two-game file not.
TEST_P(GameIdentityStoreTest, MigrationFromVersion4IdentifiesTheChainGamesOfStoredFiles) {
    const KeptGame score = keptGame(1);
    const KeptGame chain = keptGame(2);
    const KeptGame single = keptGame(3);
    RankingEntry both = score.record;
    both.maxChain = std::max(score.record.maxChain, chain.record.maxChain);
    const std::vector<StoredEntry> stored = {
        {"alice", both, twoGameFile(score, chain), &score.identity},
        {"bob", single.record, single.bytes, &single.identity},
        {"carol", single.record, ""},
    };
    storeAsOlderProgram(database, 4, stored);

    auto store = ranking::openStore(database.location());
    expectEveryRecordKept(database, *store, stored);
    const auto identified =
        rawConnection(database.location())
            ->query(
                "SELECT entry_id, game, start_state, path_hex FROM game_identities"
                " ORDER BY entry_id, game",
                {});
    struct Row {
        const char* entry;
        const char* game;
        const GameIdentity* identity;
    };
    const std::vector<Row> expected = {
        {"1", "0", &score.identity}, {"1", "1", &chain.identity}, {"2", "0", &single.identity}};
    ASSERT_EQ(identified.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*identified[i].at(0), expected[i].entry);
        EXPECT_EQ(*identified[i].at(1), expected[i].game);
        EXPECT_EQ(*identified[i].at(2), std::to_string(expected[i].identity->startState));
        EXPECT_EQ(*identified[i].at(3), ranking::toHex(encodePath(expected[i].identity->path)));
    }
    EXPECT_EQ(store->entryWithSameGame(chain.identity), 1);
    EXPECT_FALSE(
        store->add(named(chain.record, "mallory", 900), kNoLimit, 0, chain.bytes, {chain.identity})
            .stored);
}

INSTANTIATE_TEST_SUITE_P(Backends, GameIdentityStoreTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
