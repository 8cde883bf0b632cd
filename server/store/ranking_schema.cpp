// Schema versions. Each change is a list of statements appended at the end and never edited
// afterwards, so any older database can be brought forward step by step.
#include "ranking_schema.h"

#include <functional>
#include <string>
#include <vector>

#include "game_identity_store.h"
#include "sha256_base64.h"
#include "stored_replays.h"

namespace ranking {

namespace {

// entries: every stored record. best_entries: each name's best entry with its sort keys,
// kept up to date on every insert, so the ranking is a short index walk however many
// records there are.
std::vector<std::string> version1(const SqlConnection& connection) {
    return {
        "CREATE TABLE entries ("
        " id " +
            connection.autoIdColumn() +
            ","
            " name TEXT NOT NULL,"
            " comment TEXT NOT NULL,"
            " score_high BIGINT NOT NULL,"
            " score_low BIGINT NOT NULL,"
            " chain BIGINT NOT NULL,"
            " created_at BIGINT NOT NULL,"
            " client_address TEXT NOT NULL)",
        "CREATE INDEX entries_by_name ON entries"
        " (name, score_high DESC, score_low DESC, chain DESC, created_at, id)",
        "CREATE INDEX entries_by_client ON entries (client_address, created_at)",
        "CREATE TABLE best_entries ("
        " name TEXT PRIMARY KEY,"
        " entry_id BIGINT NOT NULL,"
        " score_high BIGINT NOT NULL,"
        " score_low BIGINT NOT NULL,"
        " chain BIGINT NOT NULL,"
        " created_at BIGINT NOT NULL)",
        "CREATE INDEX best_entries_by_rank ON best_entries"
        " (score_high DESC, score_low DESC, chain DESC, created_at, entry_id)",
    };
}

// Client addresses are kept only for a while (see RankingStore::add); this index finds the
// entries that still hold one by their age.
std::vector<std::string> version2(const SqlConnection&) {
    return {
        "CREATE INDEX entries_with_address ON entries (created_at)"
        " WHERE client_address <> ''"};
}

// Replays: an entry whose replay the server re-played to exactly its record is verified, and
// keeps its level and the replay (as hexadecimal text, which both databases hold alike).
// best_verified_entries is best_entries over verified entries only, for the verified
// ranking. client_requests holds one row per record or replay a client sent within the rate
// limit's window: a replay costs a re-play even when it only verifies an existing entry or is
// refused, so the limit counts requests rather than stored entries.
std::vector<std::string> version3(const SqlConnection&) {
    return {
        "ALTER TABLE entries ADD COLUMN level BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE entries ADD COLUMN verified BIGINT NOT NULL DEFAULT 0",
        "CREATE TABLE replays ("
        " entry_id BIGINT PRIMARY KEY,"
        " bytes_hex TEXT NOT NULL)",
        "CREATE TABLE best_verified_entries ("
        " name TEXT PRIMARY KEY,"
        " entry_id BIGINT NOT NULL,"
        " score_high BIGINT NOT NULL,"
        " score_low BIGINT NOT NULL,"
        " chain BIGINT NOT NULL,"
        " created_at BIGINT NOT NULL)",
        "CREATE INDEX best_verified_entries_by_rank ON best_verified_entries"
        " (score_high DESC, score_low DESC, chain DESC, created_at, entry_id)",
        "CREATE TABLE client_requests ("
        " client_address TEXT NOT NULL,"
        " created_at BIGINT NOT NULL)",
        "CREATE INDEX client_requests_by_client ON client_requests (client_address, created_at)",
        "CREATE INDEX client_requests_by_time ON client_requests (created_at)",
    };
}

// The identity of every verified game (see game_identity_store.h): its start, the number of
// samples of its path and the path, found by start and sample count. The identities of the
// replays already stored are computed by re-playing each.
std::vector<std::string> version4(const SqlConnection&) {
    return {
        "CREATE TABLE game_identities ("
        " entry_id BIGINT PRIMARY KEY,"
        " start_state BIGINT NOT NULL,"
        " sample_count BIGINT NOT NULL,"
        " path_hex TEXT NOT NULL)",
        "CREATE INDEX game_identities_by_start ON game_identities (start_state, sample_count)",
    };
}

// One row per game of an entry (a replay file may hold the game of the score and the game of
// the longest chain), keyed by the entry and the game's place in its file, so that no game of
// a stored file can later prove a record alone. The rows kept so far are each entry's first
// game; the further games of the stored files are identified by re-playing them.
// entries.replay_sha256: the SHA-256 of the entry's replay in hexadecimal (empty without
// one), listed with the entry so that its links name the replay's content.
std::vector<std::string> version5(const SqlConnection&) {
    return {
        "ALTER TABLE entries ADD COLUMN replay_sha256 TEXT NOT NULL DEFAULT ''",
        "DROP INDEX game_identities_by_start",
        "ALTER TABLE game_identities RENAME TO game_identities_first_games",
        "CREATE TABLE game_identities ("
        " entry_id BIGINT NOT NULL,"
        " game BIGINT NOT NULL,"
        " start_state BIGINT NOT NULL,"
        " sample_count BIGINT NOT NULL,"
        " path_hex TEXT NOT NULL,"
        " PRIMARY KEY (entry_id, game))",
        "INSERT INTO game_identities (entry_id, game, start_state, sample_count, path_hex)"
        " SELECT entry_id, 0, start_state, sample_count, path_hex"
        " FROM game_identities_first_games",
        "DROP TABLE game_identities_first_games",
        "CREATE INDEX game_identities_by_start ON game_identities (start_state, sample_count)",
    };
}

// Fills entries.replay_sha256 for every stored replay.
void noteDigestsOfStoredReplays(SqlConnection& connection) {
    forEachStoredReplay(connection, [&](std::int64_t entryId, const std::string& bytes) {
        connection.query("UPDATE entries SET replay_sha256 = $2 WHERE id = $1",
                         {entryId, sha256Hex(bytes)});
    });
}

// What each client address group has spent on re-plays (see frame_charge_store.h): one row
// per account not yet full again, found by client when charged and by time when forgotten.
std::vector<std::string> version6(const SqlConnection&) {
    return {
        "CREATE TABLE replay_frame_accounts ("
        " client_address TEXT PRIMARY KEY,"
        " full_at_ms BIGINT NOT NULL)",
        "CREATE INDEX replay_frame_accounts_by_time ON replay_frame_accounts (full_at_ms)",
    };
}

// A version's statements, then (for some) work on the rows they prepared.
struct Migration {
    std::function<std::vector<std::string>(const SqlConnection&)> statements;
    std::function<void(SqlConnection&)> then;
};
const std::vector<Migration>& migrations() {
    static const std::vector<Migration> all = {{version1, {}},
                                               {version2, {}},
                                               {version3, {}},
                                               {version4, identifyFirstGamesOfStoredReplays},
                                               {version5,
                                                [](SqlConnection& connection) {
                                                    identifyLaterGamesOfStoredReplays(connection);
                                                    noteDigestsOfStoredReplays(connection);
                                                }},
                                               {version6, {}}};
    return all;
}

}  // namespace

std::int64_t currentSchemaVersion() { return static_cast<std::int64_t>(migrations().size()); }

namespace {

std::int64_t versionOf(const std::vector<SqlRow>& rows) {
    return rows.empty() || !rows[0][0] ? 0 : std::stoll(*rows[0][0]);
}

void refuseNewer(std::int64_t version) {
    if (version > currentSchemaVersion())
        throw StoreError("the database has schema version " + std::to_string(version) +
                         "; this server knows versions up to " +
                         std::to_string(currentSchemaVersion()));
}

const std::string kReadVersion = "SELECT MAX(version) FROM schema_version";

}  // namespace

void migrateSchema(SqlConnection& connection) { migrateSchema(connection, currentSchemaVersion()); }

void migrateSchema(SqlConnection& connection, std::int64_t target) {
    if (target < 1 || target > currentSchemaVersion())
        throw StoreError("no schema version " + std::to_string(target));
    // The usual case, an up-to-date database, is settled by a plain read: no write lock, so
    // opening a store never waits for a writer (every CGI request opens one).
    try {
        const std::int64_t version = versionOf(connection.query(kReadVersion, {}));
        refuseNewer(version);
        if (version >= target) return;
    } catch (const ConnectionLost&) {
        throw;
    } catch (const StoreError&) {
        // No schema_version table yet (or a newer version, refused again below).
    }
    withWriteTransaction(connection, [&connection, target] {
        // Two servers starting on one new database must not both create the tables.
        connection.lockKey("ranking schema");
        connection.query("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)", {});
        const std::int64_t version = versionOf(connection.query(kReadVersion, {}));
        refuseNewer(version);
        for (std::int64_t next = version + 1; next <= target; ++next) {
            const Migration& migration = migrations()[static_cast<std::size_t>(next - 1)];
            for (const std::string& statement : migration.statements(connection))
                connection.query(statement, {});
            if (migration.then) migration.then(connection);
            connection.query("INSERT INTO schema_version (version) VALUES ($1)", {next});
        }
        return version;
    });
}

}  // namespace ranking
